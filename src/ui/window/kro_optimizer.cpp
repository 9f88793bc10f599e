/*
 * Builds the main window from its parts and decides when it closes. The constructor sizes the
 * window from the given or primary screen, builds the layout in create_ui and the Tab ring in
 * build_ring, then places the window again in place_window and schedules the outline, the global
 * drag and the particles on the frame clock. Closing runs from safe_close, possibly through a
 * confirmation box, to shut_down, which stops the model and the parts, then closes and deletes the
 * window after a delay. A journal notice is held until the window shows, then posted to the event
 * loop.
 */
#include "ui/window/kro_optimizer.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <memory>

#include "changes/texts/action_texts.h"
#include "changes/texts/journal_texts.h"
#include "platform/system_load.h"
#include "ui/pages/option_card.h"
#include "ui/style/palette.h"
#include "ui/toolkit/particle_layer.h"
#include "ui/toolkit/surface.h"
#include "ui/window/accessibility.h"
#include "ui/window/bottom_bar/action_bar.h"
#include "ui/window/bottom_bar/notice_strip.h"
#include "ui/window/frame/content_area.h"
#include "ui/window/frame/frame_maths.h"
#include "ui/window/sidebar/sidebar.h"
#include "ui/window/title_bar/title_bar.h"

namespace kro::ui {
namespace {

// A 1-px ACCENT_DIM separator: `across` fixes its height (a horizontal line), otherwise its width;
// the other dimension is left to the layout.
QWidget* line(QWidget* parent, bool across) {
    auto* w = new QWidget(parent);
    fill_background(w, ACCENT_DIM);
    if (across) {
        w->setFixedHeight(1);
    } else {
        w->setFixedWidth(1);
    }
    return w;
}

// Falls back to the whole given size at the origin when Qt reports no primary screen.
QRect primary_available_area(QSize screen) {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->availableGeometry() : QRect(QPoint(0, 0), screen);
}

// The meters read the machine's load through the platform layer.
class PlatformLoad final : public LoadSource {
  public:
    // Each read passes on the platform's value, or an empty optional when the platform read fails.
    std::optional<CpuReading> cpu_times() override {
        const auto times = kro::platform::read_cpu_times();
        if (!times) return std::nullopt;
        return times.value();
    }
    std::optional<double> memory_percent() override {
        const auto memory = kro::platform::read_memory_status();
        if (!memory) return std::nullopt;
        return kro::platform::memory_in_use_percent(memory.value());
    }
};

// Keeps the order of the lines; each is read as UTF-8.
QStringList to_lines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& l : lines) out << QString::fromStdString(l);
    return out;
}

}  // namespace

KROOptimizer::KROOptimizer(CommandRunner& runner, std::optional<QSize> screen,
                           std::optional<QRect> available, Motion motion, Setup setup)
    : QWidget(nullptr, WINDOW_FLAGS),
      clock_(new FrameClock(this)),
      model_(runner),
      open_link_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    // Before any part starts its animations.
    clock_->set_motion(motion);
    setWindowTitle(QStringLiteral("KRO OPTIMIZER"));
    screen_size_ = screen.value_or(primary_screen_size());
    // When only `screen` is given, the available area is that whole screen at the origin; the
    // primary screen's available area is used only when neither is given.
    available_ = available.value_or(screen ? QRect(QPoint(0, 0), screen_size_)
                                           : primary_available_area(screen_size_));
    // A first size from the screen alone; place_window below sizes it again once the sidebar and
    // the notice exist.
    setGeometry(window_geometry(screen_size_));
    fill_background(this, BG);
    setCursor(Qt::PointingHandCursor);
    model_.set_rights(setup.rights);
    install_accessibility();

    create_ui(setup);
    build_ring();
    // The window opens with the keyboard on the page's first card.
    if (const auto cards = page_cards(); !cards.empty()) {
        cards.front()->setFocus(Qt::OtherFocusReason);
    }
    // Taken from setup after create_ui, which has already moved out the clock's time source and
    // the facts.
    set_restarter(std::move(setup.restarter));
    place_window();

    // Each part follows the language and the states itself; the window's
    // size follows the rights notice.
    connect(&model_, &UiModel::rightsChanged, this, &KROOptimizer::place_window);
    // The new program is up: this one goes, as by its close button.
    connect(notice_, &NoticeStrip::restartStarted, this, &KROOptimizer::safe_close);

    clock_->after(ROUNDED_CORNERS_DELAY_MS, this, [this] { apply_rounded_corners(); });
    clock_->after(GLOBAL_DRAG_DELAY_MS, this, [this] { setup_global_drag(); });
    clock_->after(PARTICLES_DELAY_MS, this, [this] { start_particles(); });
}

KROOptimizer::~KROOptimizer() = default;

void KROOptimizer::create_ui(WindowSetup& setup) {
    auto* outer = new QVBoxLayout(this);
    // The window keeps the size it was given: contents that do not fit are
    // squeezed (the clock first), never the window widened.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    title_bar_ = new TitleBar(this, model_, std::move(setup.local_time));
    outer->addWidget(title_bar_);
    title_line_ = line(this, true);
    outer->addWidget(title_line_);

    auto* content = new QWidget(this);
    fill_background(content, BG);
    // Stretch 1 gives the content frame all the height below the title bar and its line.
    outer->addWidget(content, 1);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    sidebar_ = new Sidebar(content, model_, std::make_unique<PlatformLoad>());
    columns->addWidget(sidebar_);
    columns->addWidget(line(content, false));

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    columns->addLayout(right, 1);
    content_ = new ContentArea(content);
    right->addWidget(content_, 1);
    notice_ = new NoticeStrip(content, model_);
    right->addWidget(notice_);
    action_bar_ = new ActionBar(content, boxes_, model_);
    right->addWidget(action_bar_);
    right->addWidget(line(content, true));

    // Made once sidebar_ and content_ exist: its constructor installs the application-wide filter
    // at once, and from then on any wheel event calls these two lambdas.
    frame_ = std::make_unique<WindowFrame>(
        this,
        WindowFrame::Wheel{[this](QPoint global, int units) {
                               // False off the menu or when it did not scroll; the content then
                               // gets the delta: 240 becomes -2, two tenths up.
                               return sidebar_->over_menu(global) && sidebar_->scroll_menu(units);
                           },
                           [this](int delta) { content_->scroll_units(wheel_units(delta)); }});
    pages_ = new PageHost(content_, model_, std::move(setup.facts));

    connect(title_bar_, &TitleBar::dragStarted, frame_.get(), &WindowFrame::start_drag);
    connect(title_bar_, &TitleBar::dragMoved, frame_.get(), &WindowFrame::on_drag);
    connect(title_bar_, &TitleBar::linkActivated, this, &KROOptimizer::open_link);
    connect(title_bar_, &TitleBar::closeRequested, this, &KROOptimizer::safe_close);
    connect(title_bar_, &TitleBar::languageToggleRequested, this, &KROOptimizer::_toggle_lang);
    connect(sidebar_, &Sidebar::pageRequested, this, &KROOptimizer::open_page);
    connect(sidebar_, &Sidebar::linkActivated, this, &KROOptimizer::open_link);

    show_page(Page::actual);
}

void KROOptimizer::build_ring() {
    ring_ = std::make_unique<FocusRing>(this);
    // The order of these groups is the order Tab takes; only the sidebar maps a focused widget
    // back to its menu stop.
    ring_->add({[this] { return pages_->focus_places(); }, {}});
    ring_->add({[this] { return notice_->focus_places(); }, {}});
    ring_->add({[this] { return action_bar_->focus_places(); }, {}});
    ring_->add({[this] { return title_bar_->focus_places(); }, {}});
    ring_->add({[this] { return sidebar_->focus_places(); },
                [this](QWidget* focused) { return sidebar_->menu_place_of(focused); }});
}

bool KROOptimizer::focusNextPrevChild(bool next) {
    // When the ring does not move the focus, Qt's own focus chain is tried.
    return ring_->move(next) || QWidget::focusNextPrevChild(next);
}

void KROOptimizer::place_window() {
    // The whole sidebar should show, its meters, links and footer included:
    // a screen too low for it at 65 % of its height gets a taller window, as
    // far as the taskbar leaves room (below that the menu entries scroll).
    // The notice takes its height from the window, not from the content
    // above it.
    const int notice = notice_->has_notice() ? NoticeStrip::HEIGHT : 0;
    const int above_sidebar = title_bar_->minimumHeight() + title_line_->minimumHeight();
    // Traced with 1920 × 1080, a 48-px taskbar, 700 needed and a notice of 30: 702 high from the
    // screen, which beats 700, plus 30 gives 1056 × 732 at (432, 150).
    setGeometry(window_geometry(screen_size_, available_,
                                above_sidebar + sidebar_->sizeHint().height(), notice));
}

void KROOptimizer::set_facts_source(FactsSource source) {
    pages_->set_facts_source(std::move(source));
}

void KROOptimizer::set_restarter(std::function<bool()> restarter) {
    notice_->set_restarter(std::move(restarter));
}

void KROOptimizer::start_particles() {
    if (particles_ != nullptr) return;
    // The layer gets a check that turns true once shut_down clears _running.
    particles_ = new ParticleLayer(this, main_window_particles(), [this] { return !_running; });
    particles_->start();
}

void KROOptimizer::update_button_states() {
    action_bar_->update_button_states();
}

void KROOptimizer::open_link(const QUrl& url) {
    // An empty opener does nothing; any exception from it stops here.
    try {
        if (open_link_) open_link_(url);
    } catch (...) {
        // A link that cannot be opened is not reported.
    }
}

// ---- closing -------------------------------------------------------------------

void KROOptimizer::safe_close() {
    // After shut_down has run, further close requests do nothing.
    if (!_running) return;
    const std::size_t waiting = model_.queue_counts().waiting;
    if (waiting == 0) {
        shut_down();
        return;
    }
    // With commands still waiting, the confirmation's action closes the box first and then shuts
    // down; the count and the language are those at the time of asking.
    boxes_.ask_close(close_texts(waiting, model_.lang()), [this] {
        if (ConfirmBox* box = boxes_.close_box()) box->close();
        shut_down();
    });
}

void KROOptimizer::closeEvent(QCloseEvent* event) {
    // While running, the system's close is refused and goes through safe_close; the close() that
    // shut_down schedules comes after _running is false and so reaches QWidget.
    if (_running) {
        event->ignore();
        safe_close();
        return;
    }
    QWidget::closeEvent(event);
}

void KROOptimizer::shut_down() {
    // The queue stops first; clearing _running then makes safe_close, closeEvent and the
    // particles' check treat the window as closing before the parts stop.
    model_.stop_commands();
    _running = false;
    title_bar_->stop();
    sidebar_->stop();
    // deleteLater removes the window on a later turn of the event loop.
    clock_->after(CLOSE_DELAY_MS, this, [this] {
        close();
        deleteLater();
    });
}

// ---- the journal -------------------------------------------------------------------

void KROOptimizer::take_up_journal(JournalOpening opening) {
    // Only a restored start brings state back into the model.
    if (opening.start == JournalStart::restored) model_.restore(opening.state);
    if (opening.store) {
        model_.keep_journal(std::move(opening.store));
        // UniqueConnection keeps a single connection if this is called again, so one failure asks
        // for one box.
        connect(&model_, &UiModel::journalNotSaved, this, &KROOptimizer::tell_journal_not_saved,
                Qt::UniqueConnection);
    }
    // Told in the window's language at start, whatever it is switched to later.
    if (auto notice = journal_notice(opening, model_.lang())) {
        journal_notice_.emplace(std::move(notice->texts), to_lines(notice->lines));
        if (isVisible()) show_journal_notice();
    }
}

void KROOptimizer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (journal_notice_) show_journal_notice();
}

void KROOptimizer::show_journal_notice() {
    if (!journal_notice_) return;
    // Moved out and reset before it is posted, so a later show does not post it a second time.
    auto [texts, lines] = std::move(*journal_notice_);
    journal_notice_.reset();
    // Queued: the box is centred on the window, which must be in place first.
    QMetaObject::invokeMethod(
        this,
        [this, texts = std::move(texts), lines = std::move(lines)] {
            boxes_.tell_notice(texts, lines);
        },
        Qt::QueuedConnection);
}

void KROOptimizer::tell_journal_not_saved() {
    // One box says it, however many writes fail while it is open.
    const JournalNotice notice = journal_not_saved(model_.lang());
    boxes_.tell_notice(notice.texts, to_lines(notice.lines));
}

}  // namespace kro::ui
