/*
 * Builds one page at a time into the content area and keeps it in step with the model. show_page
 * records the page, empties the area and builds either the System Info page from the facts source
 * or an option page from the catalogue; show_current_page replays the recorded page. The model's
 * language and reset signals reach relabel and renew, which change the page in place and scroll
 * back to the top. page_cards gives the visible cards sorted by their height on the page, for the
 * keyboard's focus moves.
 */
#include "ui/window/page_host/page_host.h"

#include <algorithm>

#include "ui/pages/option_card.h"
#include "ui/window/frame/content_area.h"

namespace kro::ui {

PageHost::PageHost(ContentArea* content, UiModel& model, FactsSource facts)
    : QObject(content), content_(content), model_(model), facts_(std::move(facts)) {
    connect(&model_, &UiModel::languageChanged, this, &PageHost::relabel);
    connect(&model_, &UiModel::statesReset, this, &PageHost::renew);
}

void PageHost::show_page(Page page) {
    // A card of the old page with the focus hands it to the new page's
    // first card; parked on the window meanwhile, so that it does not run
    // along the ring while the old page goes.
    const QWidget* focused = content_->window()->focusWidget();
    // had_focus is true only when the focused widget lies inside the old page; focus elsewhere,
    // such as on the sidebar, stays where it is.
    const bool had_focus = page_ != nullptr && focused != nullptr && page_->isAncestorOf(focused);
    if (had_focus) content_->window()->setFocus(Qt::OtherFocusReason);
    current_page_ = page;
    content_->clear_content();
    QWidget* parent = content_->page_parent();
    page_ = page == Page::sysinfo ? static_cast<PageView*>(new SysinfoPage(parent, model_, facts_))
                                  : build_option_page(parent, page, model_);
    content_->show_page(page_);
    if (const std::vector<OptionCard*> cards = page_cards(); had_focus && !cards.empty()) {
        cards.front()->setFocus(Qt::OtherFocusReason);
    }
}

void PageHost::show_current_page() {
    if (current_page_) show_page(*current_page_);
}

void PageHost::clear_content() {
    content_->clear_content();
    // Only page_ is cleared; current_page_ is kept, so show_current_page can still draw that page
    // again.
    page_ = nullptr;
}

void PageHost::relabel(Language lang) {
    if (page_ == nullptr) return;
    page_->relabel(lang);
    content_->scroll_to_top();
}

void PageHost::renew() {
    // The cards take their states themselves, without motion.
    if (page_ == nullptr) return;
    page_->renew();
    content_->scroll_to_top();
}

std::vector<OptionCard*> PageHost::page_cards() const {
    std::vector<OptionCard*> cards;
    const QWidget* page = page_;
    if (page == nullptr) return cards;
    for (OptionCard* c : page->findChildren<OptionCard*>()) {
        if (c->isVisibleTo(page)) cards.push_back(c);
    }
    // The stable sort keeps the order from findChildren for cards at the same vertical position.
    std::stable_sort(cards.begin(), cards.end(), [page](const OptionCard* a, const OptionCard* b) {
        return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
    });
    return cards;
}

std::vector<QWidget*> PageHost::focus_places() const {
    const std::vector<OptionCard*> cards = page_cards();
    return {cards.begin(), cards.end()};
}

std::optional<Page> page_of_operation(std::string_view operation) {
    for (const PageRecord& record : pages()) {
        if (record.operation == operation) return record.page;
    }
    return std::nullopt;
}

}  // namespace kro::ui
