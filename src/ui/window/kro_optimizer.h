#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "changes/catalogue.h"
#include "changes/command_runner.h"
#include "changes/journal_store.h"
#include "changes/texts/action_texts.h"
#include "platform/rights.h"
#include "ui/model/ui_model.h"
#include "ui/pages/sysinfo_page.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/toolkit/ui_relay.h"

namespace kro::ui {

class ActionBar;
class ContentArea;
class NoticeStrip;
class OptionCard;
class ParticleLayer;
class ResultBox;
class Sidebar;
class TitleBar;

// The borderless main window. It composes its parts and wires them to the
// shared model; each part is a widget of its own.
//
// Layout (top to bottom): the title bar (56 px), a 1-px ACCENT_DIM line, then
// the content frame: the sidebar (220 px, full height) and a 1-px ACCENT_DIM
// line at the left; at the right the scrollable content area (all remaining
// height), the rights notice (30 px, only when there is one), the bottom bar
// (70 px) and a 1-px ACCENT_DIM line.
//
// Timeline, on the window's frame clock: the constructor builds everything
// and starts the title and the clock; at 100 ms apply_rounded_corners, at
// 200 ms setup_global_drag (drag from anywhere, and the particles).
// safe_close first asks, in the window's language, while commands still
// wait to start (they will not, and running ones go on); then it stops the
// queue and what runs while the window runs, and destroys the window 100 ms
// later. Nothing here waits for a command.
class KROOptimizer : public QWidget {
    Q_OBJECT
  public:
    static constexpr int ROUNDED_CORNERS_DELAY_MS = 100;
    static constexpr int GLOBAL_DRAG_DELAY_MS = 200;
    static constexpr int CLOSE_DELAY_MS = 100;
    // No system frame, but a taskbar button, a system menu and Win+Down
    // still minimise and restore it.
    static constexpr Qt::WindowFlags WINDOW_FLAGS = Qt::Window | Qt::FramelessWindowHint |
                                                    Qt::WindowMinimizeButtonHint |
                                                    Qt::WindowSystemMenuHint;

    // `screen` is the screen the window is sized from, and `available` the
    // part of it outside the taskbar, which it is centred in; by default the
    // primary screen's. The window is 55 % x 65 % of the screen, or taller
    // when the whole sidebar would not fit, within the available area; the
    // rights notice, when shown, adds its own height.
    // The rights are the process's own until replaced (set_rights). With
    // less motion (`motion`) every animation of the window shows its resting
    // frame, toggles and bars switch at once, and no particle rises; the
    // clock and the meters still keep time.
    explicit KROOptimizer(CommandRunner& runner, std::optional<QSize> screen = std::nullopt,
                          std::optional<QRect> available = std::nullopt,
                          Motion motion = Motion::FULL);
    ~KROOptimizer() override;
    KROOptimizer(const KROOptimizer&) = delete;
    KROOptimizer& operator=(const KROOptimizer&) = delete;

    // ---- operations ----------------------------------------------------------
    // Sets the rounded outline; once set, it follows the window's size and
    // is set again whenever the window moves to a screen of another scale.
    void apply_rounded_corners();
    // The window is on another screen, or its screen's scale has changed.
    void _on_screen_changed();
    void setup_global_drag();
    void safe_close();
    void _toggle_lang();
    // The bottom bar's refresh. Its Apply and Undo buttons have the bar's
    // apply_changes and undo_changes as their commands.
    void update_button_states();

    // Application-wide wheel: scrolls the content by int(-delta / 120) tenths
    // of its visible height. Over the menu entries, while they scroll, the
    // wheel scrolls them instead, an entry a notch.
    void _on_mousewheel(int delta);

    // Takes up the journal found at start: restores what it held, makes its
    // write the first step of every operation and the last thing the window
    // does, and says once, as soon as the window shows, what went wrong with
    // it. Without calling this the window keeps nothing.
    void take_up_journal(JournalOpening opening);
    // The box that says something about the journal, while it is open.
    [[nodiscard]] ResultBox* journal_notice_box() const;

    // ---- pages -----------------------------------------------------------------
    void clear_content();
    // Draws a page of the catalogue and makes it the current page.
    void show_page(Page page);
    void show_actual();  // Home, the first page
    void show_sysinfo();
    void show_services();
    void show_repair();
    void show_antivirus();
    void show_privacy();
    void show_utilities();
    void show_networking();
    void show_notify();
    void show_tweaks();
    // The page operation of a menu entry.
    void open_page(Page page);
    // Draws the page shown last again, from the top.
    void show_current_page();

    // ---- what tests and the benchmarks look at ----------------------------------
    [[nodiscard]] bool running() const { return _running; }
    [[nodiscard]] bool global_drag_enabled() const { return global_drag_; }
    [[nodiscard]] UiModel& model() { return model_; }
    [[nodiscard]] FrameClock& frame_clock() const { return *clock_; }
    [[nodiscard]] TitleBar* title_bar() const { return title_bar_; }
    [[nodiscard]] Sidebar* sidebar() const { return sidebar_; }
    [[nodiscard]] ContentArea* content() const { return content_; }
    [[nodiscard]] ActionBar* action_bar() const { return action_bar_; }
    [[nodiscard]] NoticeStrip* notice_strip() const { return notice_; }
    [[nodiscard]] ParticleLayer* particles() const { return particles_; }
    [[nodiscard]] std::optional<Page> current_page() const { return current_page_; }
    // The current page's cards, top to bottom.
    [[nodiscard]] std::vector<OptionCard*> page_cards() const;
    // The keyboard's way through the window as Tab takes it now: the page's
    // cards, the notice's link, Apply, Undo, the title bar's two links, TR/EN,
    // the close button, the menu (one stop: its active entry, else its first)
    // and the sidebar's two links; only what can take the focus now.
    [[nodiscard]] std::vector<QWidget*> focus_ring() const;

    // Where the System Info page gets its facts: the machine's own without
    // the GPU query unless replaced (the start-up hands in the machine's own
    // with what it found out about the GPU facility; tests hold and release
    // them).
    void set_facts_source(FactsSource source) { facts_source_ = std::move(source); }

    // Where links go: the default browser unless replaced (tests record).
    void set_link_opener(std::function<void(const QUrl&)> opener) {
        open_link_ = std::move(opener);
    }

    // What the process may change and for whom: the notice above the bottom
    // bar and the confirmation boxes say it. The window's height follows.
    void set_rights(const kro::platform::RightsFacts& facts);
    // How the notice's link starts the program again elevated (blocking, on
    // a worker thread; true once it started): the elevation prompt where
    // there is one. Empty: no link.
    void set_restarter(std::function<bool()> restarter);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    // Alt+F4 and the system's close go the way of the close button.
    void closeEvent(QCloseEvent* event) override;
    // Tab and Shift+Tab go round focus_ring().
    bool focusNextPrevChild(bool next) override;

  private:
    // Which control had the focus before a rebuild: a menu entry by its
    // page, a card by its key, a sidebar link by its place (0 or 1),
    // anything else as itself.
    // Every place of the ring, whether it can take the focus now or not.
    [[nodiscard]] std::vector<QWidget*> ring_places() const;
    [[nodiscard]] bool is_stop(const QWidget* w) const;
    struct FocusMark {
        std::optional<Page> menu;
        std::optional<std::string> card;
        std::optional<int> sidebar_link;
        QPointer<QWidget> other;
    };
    // Takes the mark and parks the focus on the window, so that the rebuild
    // does not send it along the ring while the old controls go.
    FocusMark hold_focus();
    // Gives the focus back to the same control, or, for a card that is gone,
    // to the page's first card (else the menu's entry of the page).
    void restore_focus(const FocusMark& mark);
    void rebuild_menu();
    // What safe_close does once nothing (or the user) holds it back.
    void shut_down();
    void create_ui();
    // Sizes and places the window by the screen it was given.
    void place_window();
    void open_link(const QUrl& url);
    // Whether a wheel event seen on `watched` at `global` is over the menu
    // entries of this window.
    [[nodiscard]] bool over_menu(const QObject* watched, QPoint global) const;
    // Drag handlers: a press remembers the pointer; motion moves the window
    // by the pointer's displacement, but only after an accepted press.
    void start_drag(QPoint global);
    void on_drag(QPoint global);
    void end_drag();
    void show_journal_notice();
    void tell_journal_not_saved();

    FrameClock* clock_;  // first child: everything below runs on it
    QPointer<QWidget> close_box_;
    UiModel model_;
    bool _running = true;
    int _drag_x = 0;
    int _drag_y = 0;
    bool dragging_ = false;
    bool global_drag_ = false;
    bool outline_set_ = false;
    bool screen_watched_ = false;
    std::optional<Page> current_page_;
    std::function<void(const QUrl&)> open_link_;
    FactsSource facts_source_ = system_facts_source(false);
    QSize screen_size_;
    QRect available_;

    TitleBar* title_bar_ = nullptr;
    QWidget* title_line_ = nullptr;
    Sidebar* sidebar_ = nullptr;
    ContentArea* content_ = nullptr;
    ActionBar* action_bar_ = nullptr;
    NoticeStrip* notice_ = nullptr;
    ParticleLayer* particles_ = nullptr;

    std::optional<std::pair<ResultTexts, QStringList>> journal_notice_;  // until the window shows
    QPointer<ResultBox> journal_box_;
    UiRelay relay_{this};
};

}  // namespace kro::ui
