// The parts of the main window that the sidebar, the action bar and the pages
// fill in.
#include "action_bar.h"
#include "kro_optimizer.h"
#include "pages.h"

namespace kro::ui {

// Never mind
void KROOptimizer::create_menu() {}

void KROOptimizer::build_action_bar() {
    // The action bar reads the language through a callback rather than a copy, so it sees every
    // later change of _lang; its rerender hook replays the page shown last and does nothing before
    // any page has been shown.
    action_bar = new ActionBar(bottom_bar, this, change_set,
                               {.lang = [this] { return _lang; },
                                .rerender_current_page =
                                    [this] {
                                        if (_current_page) _current_page();
                                    }});
}

void KROOptimizer::update_button_states() {
    action_bar->update_button_states();
}
void KROOptimizer::apply_changes() {
    action_bar->apply_changes();
}
void KROOptimizer::undo_changes() {
    action_bar->undo_changes();
}

void KROOptimizer::clear_content() {
    kro::ui::clear_content(main_content, canvas);
}

void KROOptimizer::show_page(Page page) {
    // Stored before rendering, so that the action bar's rerender hook draws this same page again;
    // that call runs show_page, which stores the same callback once more.
    _current_page = [this, page] { show_page(page); };
    clear_content();
    // The page gets the change set and a callback that refreshes the action bar's button states
    // after its edits.
    render_page(main_content, page, _lang, {change_set, [this] { update_button_states(); }});
}

void KROOptimizer::show_actual() {
    show_page(Page::actual);
}
void KROOptimizer::show_services() {
    show_page(Page::services);
}
void KROOptimizer::show_repair() {
    show_page(Page::repair);
}
void KROOptimizer::show_antivirus() {
    show_page(Page::antivirus);
}
void KROOptimizer::show_privacy() {
    show_page(Page::privacy);
}
void KROOptimizer::show_utilities() {
    show_page(Page::utilities);
}
void KROOptimizer::show_networking() {
    show_page(Page::networking);
}
void KROOptimizer::show_notify() {
    show_page(Page::notify);
}
void KROOptimizer::show_tweaks() {
    show_page(Page::tweaks);
}

}  // namespace kro::ui
