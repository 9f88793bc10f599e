#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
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
#include "ui/window/boxes/box_service.h"
#include "ui/window/focus/focus_ring.h"
#include "ui/window/frame/window_frame.h"
#include "ui/window/page_host/page_host.h"

namespace kro::ui {

class ActionBar;
class ContentArea;
class NoticeStrip;
class OptionCard;
class ParticleLayer;
class Sidebar;
class TitleBar;

// What the window learns from the program's start instead of asking the
// system itself: what the process may change and for whom (the notice
// and the confirmations say it), how the notice's link starts the
// program again elevated (blocking, on a worker thread; true once it
// started; empty: no link), and where the System Info page gets its facts.
struct WindowSetup {
    kro::platform::RightsFacts rights;
    std::function<bool()> restarter;
    FactsSource facts = system_facts_source(false);
    // Where the title bar's clock reads the time; the system's when empty.
    std::function<QTime()> local_time;
};

// The borderless main window. It composes its parts, wires them to the
// shared model and decides when the window closes; each part is an object
// of its own: the frame (drag, outline, wheel), the focus ring, the page
// host and the boxes.
//
// Layout (top to bottom): the title bar (56 px), a 1-px ACCENT_DIM line, then
// the content frame: the sidebar (220 px, full height) and a 1-px ACCENT_DIM
// line at the left; at the right the scrollable content area (all remaining
// height), the rights notice (30 px, only when there is one), the bottom bar
// (70 px) and a 1-px ACCENT_DIM line.
//
// Timeline, on the window's frame clock: the constructor builds everything
// and starts the title and the clock; at 100 ms apply_rounded_corners, at
// 200 ms setup_global_drag (drag from anywhere) and the particles.
// safe_close first asks, in the window's language, while commands still
// wait to start (they will not, and running ones go on); then it stops the
// queue and what runs while the window runs, and destroys the window 100 ms
// later. Nothing here waits for a command.
class KROOptimizer : public QWidget {
    Q_OBJECT
  public:
    static constexpr int ROUNDED_CORNERS_DELAY_MS = 100;
    static constexpr int GLOBAL_DRAG_DELAY_MS = 200;
    static constexpr int PARTICLES_DELAY_MS = 200;
    static constexpr int CLOSE_DELAY_MS = 100;
    // No system frame, but a taskbar button, a system menu and Win+Down
    // still minimise and restore it.
    static constexpr Qt::WindowFlags WINDOW_FLAGS = Qt::Window | Qt::FramelessWindowHint |
                                                    Qt::WindowMinimizeButtonHint |
                                                    Qt::WindowSystemMenuHint;

    using Setup = WindowSetup;

    // `screen` is the screen the window is sized from, and `available` the
    // part of it outside the taskbar, which it is centred in; by default the
    // primary screen's. The window is 55 % x 65 % of the screen, or taller
    // when the whole sidebar would not fit, within the available area; the
    // rights notice, when shown, adds its own height. With less motion
    // (`motion`) every animation of the window shows its resting frame,
    // toggles and bars switch at once, and no particle rises; the clock and
    // the meters still keep time.
    explicit KROOptimizer(CommandRunner& runner, std::optional<QSize> screen = std::nullopt,
                          std::optional<QRect> available = std::nullopt,
                          Motion motion = Motion::full, Setup setup = {});
    ~KROOptimizer() override;
    KROOptimizer(const KROOptimizer&) = delete;
    KROOptimizer& operator=(const KROOptimizer&) = delete;

    // ---- operations ----------------------------------------------------------
    void apply_rounded_corners() { frame_->apply_rounded_corners(); }
    void setup_global_drag() { frame_->enable_global_drag(); }
    // The particles rise from now on (once).
    void start_particles();
    void safe_close();
    void _toggle_lang() { model_.toggle_language(); }
    // The bottom bar's refresh. Its Apply and Undo buttons have the bar's
    // apply_changes and undo_changes as their commands.
    void update_button_states();

    // Takes up the journal found at start: restores what it held, makes its
    // write the first step of every operation and the last thing the window
    // does, and says once, as soon as the window shows, what went wrong with
    // it. Without calling this the window keeps nothing.
    void take_up_journal(JournalOpening opening);
    // The box that says something about the journal, while it is open.
    [[nodiscard]] ResultBox* journal_notice_box() const { return boxes_.notice_box(); }

    // ---- pages: the page operations of the catalogue go through show_page ------
    void clear_content() { pages_->clear_content(); }
    // Draws a page of the catalogue and makes it the current page.
    void show_page(Page page) { pages_->show_page(page); }
    // The page operation of a menu entry.
    void open_page(Page page) { pages_->show_page(page); }
    // Draws the page shown last again, from the top.
    void show_current_page() { pages_->show_current_page(); }

    // ---- what tests and the benchmarks look at ----------------------------------
    [[nodiscard]] bool running() const { return _running; }
    [[nodiscard]] bool global_drag_enabled() const { return frame_->global_drag_enabled(); }
    [[nodiscard]] UiModel& model() { return model_; }
    [[nodiscard]] FrameClock& frame_clock() const { return *clock_; }
    [[nodiscard]] WindowFrame& frame() const { return *frame_; }
    [[nodiscard]] BoxService& boxes() { return boxes_; }
    [[nodiscard]] PageHost& page_host() const { return *pages_; }
    [[nodiscard]] TitleBar* title_bar() const { return title_bar_; }
    [[nodiscard]] Sidebar* sidebar() const { return sidebar_; }
    [[nodiscard]] ContentArea* content() const { return content_; }
    [[nodiscard]] ActionBar* action_bar() const { return action_bar_; }
    [[nodiscard]] NoticeStrip* notice_strip() const { return notice_; }
    [[nodiscard]] ParticleLayer* particles() const { return particles_; }
    [[nodiscard]] std::optional<Page> current_page() const { return pages_->current_page(); }
    // The current page's cards, top to bottom.
    [[nodiscard]] std::vector<OptionCard*> page_cards() const { return pages_->page_cards(); }
    // The keyboard's way through the window as Tab takes it now: the page's
    // cards, the notice's link, Apply, Undo, the title bar's two links, TR/EN,
    // the close button, the menu (one stop: its active entry, else its first)
    // and the sidebar's two links; only what can take the focus now.
    [[nodiscard]] std::vector<QWidget*> focus_ring() const { return ring_->stops(); }

    // Where the System Info page gets its facts (tests hold and release them).
    void set_facts_source(FactsSource source);
    // Where links go: the default browser unless replaced (tests record).
    void set_link_opener(std::function<void(const QUrl&)> opener) {
        open_link_ = std::move(opener);
    }
    // The rights change (the window's height follows), or the restart link.
    void set_rights(const kro::platform::RightsFacts& facts) { model_.set_rights(facts); }
    void set_restarter(std::function<bool()> restarter);

  protected:
    void showEvent(QShowEvent* event) override;
    // Alt+F4 and the system's close go the way of the close button.
    void closeEvent(QCloseEvent* event) override;
    // Tab and Shift+Tab go round focus_ring().
    bool focusNextPrevChild(bool next) override;

  private:
    // What safe_close does once nothing (or the user) holds it back.
    void shut_down();
    void create_ui(WindowSetup& setup);
    void build_ring();
    // Sizes and places the window by the screen it was given.
    void place_window();
    void open_link(const QUrl& url);
    void show_journal_notice();
    void tell_journal_not_saved();

    FrameClock* clock_;  // first child: everything below runs on it
    UiModel model_;
    BoxService boxes_{this};
    bool _running = true;
    std::function<void(const QUrl&)> open_link_;
    QSize screen_size_;
    QRect available_;

    // Not children: their application-wide filters must go before any widget does.
    std::unique_ptr<WindowFrame> frame_;
    std::unique_ptr<FocusRing> ring_;
    PageHost* pages_ = nullptr;
    TitleBar* title_bar_ = nullptr;
    QWidget* title_line_ = nullptr;
    Sidebar* sidebar_ = nullptr;
    ContentArea* content_ = nullptr;
    ActionBar* action_bar_ = nullptr;
    NoticeStrip* notice_ = nullptr;
    ParticleLayer* particles_ = nullptr;

    std::optional<std::pair<ResultTexts, QStringList>> journal_notice_;  // until the window shows
};

}  // namespace kro::ui
