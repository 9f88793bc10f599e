#include "ui/window/kro_optimizer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "changes/texts/action_texts.h"
#include "changes/texts/journal_texts.h"
#include "platform/system_load.h"
#include "ui/pages/option_card.h"
#include "ui/pages/pages.h"
#include "ui/style/palette.h"
#include "ui/toolkit/flat_button.h"
#include "ui/toolkit/focus_cue.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/toolkit/particle_layer.h"
#include "ui/toolkit/surface.h"
#include "ui/window/accessibility.h"
#include "ui/window/bottom_bar/action_bar.h"
#include "ui/window/bottom_bar/notice_strip.h"
#include "ui/window/boxes/dialogs.h"
#include "ui/window/frame/content_area.h"
#include "ui/window/frame/frame_maths.h"
#include "ui/window/sidebar/sidebar.h"
#include "ui/window/sidebar/sidebar_links.h"
#include "ui/window/title_bar/title_bar.h"
#include "ui/window/title_bar/title_canvas.h"

namespace kro::ui {
namespace {

inline constexpr int CORNER = 30;

QWidget* filled(QWidget* parent, Rgb colour) {
    auto* w = new QWidget(parent);
    fill_background(w, colour);
    return w;
}

QWidget* hline(QWidget* parent) {
    QWidget* w = filled(parent, ACCENT_DIM);
    w->setFixedHeight(1);
    return w;
}

QWidget* vline(QWidget* parent) {
    QWidget* w = filled(parent, ACCENT_DIM);
    w->setFixedWidth(1);
    return w;
}

QRect primary_available_area(QSize screen) {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->availableGeometry() : QRect(QPoint(0, 0), screen);
}

// The meters read the machine's load through the platform layer.
class PlatformLoad final : public LoadSource {
  public:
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

}  // namespace

KROOptimizer::KROOptimizer(CommandRunner& runner, std::optional<QSize> screen,
                           std::optional<QRect> available, Motion motion)
    : QWidget(nullptr, WINDOW_FLAGS),
      clock_(new FrameClock(this)),
      model_(runner),
      open_link_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    // Before any part starts its animations.
    clock_->set_motion(motion);
    setWindowTitle(QStringLiteral("KRO OPTIMIZER"));
    screen_size_ = screen.value_or(primary_screen_size());
    available_ = available.value_or(screen ? QRect(QPoint(0, 0), screen_size_)
                                           : primary_available_area(screen_size_));
    setGeometry(window_geometry(screen_size_));
    fill_background(this, BG);
    setCursor(Qt::PointingHandCursor);
    model_.set_rights(kro::platform::read_rights_facts());
    install_accessibility();

    create_ui();
    // The window opens with the keyboard on the page's first card.
    if (const auto cards = page_cards(); !cards.empty()) {
        cards.front()->setFocus(Qt::OtherFocusReason);
    }
    if (kro::platform::can_restart_elevated()) {
        set_restarter([] { return kro::platform::restart_elevated(); });
    }
    place_window();

    // A language switch in its order: the title bar relabels its button (it
    // connected while it was built), then the menu, the counter and the page.
    connect(&model_, &UiModel::languageChanged, this, &KROOptimizer::rebuild_menu);
    connect(&model_, &UiModel::languageChanged, action_bar_, &ActionBar::update_button_states);
    connect(&model_, &UiModel::languageChanged, this, &KROOptimizer::show_current_page);
    connect(&model_, &UiModel::statesReset, this, &KROOptimizer::show_current_page);
    connect(&model_, &UiModel::rightsChanged, this, &KROOptimizer::place_window);
    // The new program is up: this one goes, as by its close button.
    connect(notice_, &NoticeStrip::restartStarted, this, &KROOptimizer::safe_close);

    // The wheel is application-wide from the start; dragging from anywhere
    // only once setup_global_drag has run.
    qApp->installEventFilter(this);
    clock_->after(ROUNDED_CORNERS_DELAY_MS, this, [this] { apply_rounded_corners(); });
    clock_->after(GLOBAL_DRAG_DELAY_MS, this, [this] { setup_global_drag(); });
}

KROOptimizer::~KROOptimizer() {
    qApp->removeEventFilter(this);
}

void KROOptimizer::take_up_journal(JournalOpening opening) {
    if (opening.start == JournalStart::restored) model_.restore(opening.state);
    if (opening.store) {
        model_.keep_journal(std::move(opening.store));
        connect(&model_, &UiModel::journalNotSaved, this, &KROOptimizer::tell_journal_not_saved,
                Qt::UniqueConnection);
    }
    // Told in the window's language at start, whatever it is switched to later.
    if (auto notice = journal_notice(opening, model_.lang())) {
        QStringList lines;
        for (const std::string& line : notice->lines) lines << QString::fromStdString(line);
        journal_notice_.emplace(std::move(notice->texts), std::move(lines));
        if (isVisible()) show_journal_notice();
    }
}

void KROOptimizer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (QWindow* handle = windowHandle(); handle != nullptr && !screen_watched_) {
        screen_watched_ = true;
        connect(handle, &QWindow::screenChanged, this, &KROOptimizer::_on_screen_changed);
    }
    if (journal_notice_) show_journal_notice();
}

void KROOptimizer::show_journal_notice() {
    if (!journal_notice_) return;
    auto [texts, lines] = std::move(*journal_notice_);
    journal_notice_.reset();
    // Queued: the box is centred on the window, which must be in place first.
    QMetaObject::invokeMethod(
        this,
        [this, texts = std::move(texts), lines = std::move(lines)] {
            journal_box_ = ResultBox::notice(this, texts, lines);
        },
        Qt::QueuedConnection);
}

ResultBox* KROOptimizer::journal_notice_box() const {
    return journal_box_;
}

void KROOptimizer::tell_journal_not_saved() {
    // One box says it, however many writes fail while it is open.
    if (journal_box_ != nullptr) return;
    const JournalNotice notice = journal_not_saved(model_.lang());
    QStringList lines;
    for (const std::string& line : notice.lines) lines << QString::fromStdString(line);
    journal_box_ = ResultBox::notice(this, notice.texts, lines);
}

void KROOptimizer::create_ui() {
    auto* outer = new QVBoxLayout(this);
    // The window keeps the size it was given: contents that do not fit are
    // squeezed (the clock first), never the window widened.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    title_bar_ = new TitleBar(this, model_);
    connect(title_bar_, &TitleBar::dragStarted, this, &KROOptimizer::start_drag);
    connect(title_bar_, &TitleBar::dragMoved, this, &KROOptimizer::on_drag);
    connect(title_bar_, &TitleBar::linkActivated, this, &KROOptimizer::open_link);
    connect(title_bar_, &TitleBar::closeRequested, this, &KROOptimizer::safe_close);
    connect(title_bar_, &TitleBar::languageToggleRequested, this, &KROOptimizer::_toggle_lang);
    outer->addWidget(title_bar_);
    title_line_ = hline(this);
    outer->addWidget(title_line_);

    QWidget* content = filled(this, BG);
    outer->addWidget(content, 1);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    sidebar_ = new Sidebar(content, model_, std::make_unique<PlatformLoad>());
    connect(sidebar_, &Sidebar::pageRequested, this, &KROOptimizer::open_page);
    connect(sidebar_, &Sidebar::linkActivated, this, &KROOptimizer::open_link);
    columns->addWidget(sidebar_);
    columns->addWidget(vline(content));

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    columns->addLayout(right, 1);

    content_ = new ContentArea(content);
    right->addWidget(content_, 1);
    notice_ = new NoticeStrip(content, model_);
    right->addWidget(notice_);
    action_bar_ = new ActionBar(content, this, model_);
    right->addWidget(action_bar_);
    right->addWidget(hline(content));

    show_actual();
}

void KROOptimizer::place_window() {
    // The whole sidebar should show, its meters, links and footer included:
    // a screen too low for it at 65 % of its height gets a taller window, as
    // far as the taskbar leaves room (below that the menu entries scroll).
    // The notice takes its height from the window, not from the content
    // above it.
    const int notice = notice_->has_notice() ? NoticeStrip::HEIGHT : 0;
    const int above_sidebar = title_bar_->minimumHeight() + title_line_->minimumHeight();
    setGeometry(window_geometry(screen_size_, available_,
                                above_sidebar + sidebar_->sizeHint().height(), notice));
}

void KROOptimizer::set_rights(const kro::platform::RightsFacts& facts) {
    model_.set_rights(facts);
}

void KROOptimizer::set_restarter(std::function<bool()> restarter) {
    notice_->set_restarter(std::move(restarter));
}

void KROOptimizer::apply_rounded_corners() {
    outline_set_ = true;
    round_corners(this, CORNER);
}

void KROOptimizer::_on_screen_changed() {
    // The system's outline is in device pixels: on a screen of another scale
    // the old one no longer matches the window.
    if (outline_set_) apply_rounded_corners();
}

void KROOptimizer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (outline_set_) apply_rounded_corners();
}

bool KROOptimizer::event(QEvent* event) {
    // Qt's word to the widgets of a window whose screen has changed; it can
    // come where the window's screenChanged is not connected yet.
    if (event->type() == QEvent::ScreenChangeInternal) _on_screen_changed();
    return QWidget::event(event);
}

void KROOptimizer::setup_global_drag() {
    global_drag_ = true;
    if (particles_ == nullptr) {
        particles_ = new ParticleLayer(this, main_window_particles(), [this] { return !_running; });
        particles_->start();
    }
}

void KROOptimizer::safe_close() {
    if (!_running) return;
    const std::size_t waiting = model_.queue_counts().waiting;
    if (waiting == 0) {
        shut_down();
        return;
    }
    if (close_box_ != nullptr) {
        close_box_->raise();
        close_box_->activateWindow();
        return;
    }
    auto* box = new ConfirmBox(this, Operation::apply, close_texts(waiting, model_.lang()));
    box->setObjectName("close_box");
    connect(box->yes_button(), &QPushButton::clicked, this, [this, box] {
        box->close();
        shut_down();
    });
    close_box_ = box;
    box->show();
}

void KROOptimizer::closeEvent(QCloseEvent* event) {
    if (_running) {
        event->ignore();
        safe_close();
        return;
    }
    QWidget::closeEvent(event);
}

void KROOptimizer::shut_down() {
    model_.stop_commands();
    _running = false;
    title_bar_->stop();
    sidebar_->stop();
    clock_->after(CLOSE_DELAY_MS, this, [this] {
        close();
        deleteLater();
    });
}

void KROOptimizer::_toggle_lang() {
    // Whatever shows text follows the model's languageChanged.
    model_.toggle_language();
}

void KROOptimizer::update_button_states() {
    action_bar_->update_button_states();
}

void KROOptimizer::open_link(const QUrl& url) {
    try {
        if (open_link_) open_link_(url);
    } catch (...) {
        // A link that cannot be opened is not reported.
    }
}

void KROOptimizer::start_drag(QPoint global) {
    _drag_x = global.x();
    _drag_y = global.y();
    dragging_ = true;
}

void KROOptimizer::on_drag(QPoint global) {
    // Motion that follows a press nobody accepted (on the clock, before the
    // global drag starts) must not move the window from a stale point.
    if (!dragging_) return;
    const int dx = global.x() - _drag_x;
    const int dy = global.y() - _drag_y;
    if (dx != 0 || dy != 0) move(pos() + QPoint(dx, dy));
    _drag_x = global.x();
    _drag_y = global.y();
}

void KROOptimizer::end_drag() {
    dragging_ = false;
}

bool KROOptimizer::over_menu(const QObject* watched, QPoint global) const {
    // Seen first by the window's handle, then (unless taken) by the widget
    // under the pointer: either way one of this window's.
    const bool ours =
        watched == windowHandle() ||
        (watched->isWidgetType() && static_cast<const QWidget*>(watched)->window() == this);
    const QWidget* view = sidebar_->menu_view();
    return ours && view->rect().contains(view->mapFromGlobal(global));
}

void KROOptimizer::_on_mousewheel(int delta) {
    content_->scroll_units(wheel_units(delta));
}

bool KROOptimizer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            // Focus cues show from the first key on, in whichever window
            // (this one or a box) took it.
            if (watched->isWidgetType()) set_focus_cues(static_cast<QWidget*>(watched), true);
            break;
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const int delta = wheel->angleDelta().y();
            if (!over_menu(watched, wheel->globalPosition().toPoint()) ||
                !sidebar_->scroll_menu(wheel_units(delta))) {
                _on_mousewheel(delta);
            }
            return true;
        }
        case QEvent::MouseButtonPress:
            if (watched->isWidgetType()) {
                set_focus_cues(static_cast<QWidget*>(watched), false);
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // Every press ends the last drag; widgets that start one of
                // their own (the title bar) see the press after this.
                if (mouse->button() == Qt::LeftButton) {
                    end_drag();
                    if (global_drag_) start_drag(mouse->globalPosition().toPoint());
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            if (watched->isWidgetType() &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                end_drag();
            }
            break;
        case QEvent::MouseMove:
            if (global_drag_ && watched->isWidgetType()) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->buttons() & Qt::LeftButton) on_drag(mouse->globalPosition().toPoint());
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- pages -----------------------------------------------------------------------

void KROOptimizer::clear_content() {
    content_->clear_content();
}

void KROOptimizer::show_page(Page page) {
    const FocusMark mark = hold_focus();
    current_page_ = page;
    clear_content();
    QWidget* parent = content_->page_parent();
    content_->show_page(page == Page::sysinfo
                            ? static_cast<PageView*>(new SysinfoPage(parent, model_, facts_source_))
                            : build_option_page(parent, page, model_));
    restore_focus(mark);
}

void KROOptimizer::rebuild_menu() {
    const FocusMark mark = hold_focus();
    sidebar_->rebuild();
    restore_focus(mark);
}

// ---- keyboard ----------------------------------------------------------------------

std::vector<OptionCard*> KROOptimizer::page_cards() const {
    std::vector<OptionCard*> cards;
    const QWidget* page = content_->page();
    if (page == nullptr) return cards;
    for (OptionCard* c : page->findChildren<OptionCard*>()) {
        if (c->isVisibleTo(page)) cards.push_back(c);
    }
    std::stable_sort(cards.begin(), cards.end(), [page](const OptionCard* a, const OptionCard* b) {
        return a->mapTo(page, QPoint()).y() < b->mapTo(page, QPoint()).y();
    });
    return cards;
}

std::vector<QWidget*> KROOptimizer::ring_places() const {
    std::vector<QWidget*> ring;
    for (OptionCard* c : page_cards()) ring.push_back(c);
    ring.push_back(notice_->restart_link());
    ring.push_back(action_bar_->apply_btn());
    ring.push_back(action_bar_->undo_btn());
    ring.push_back(title_bar_->title_canvas()->source_link());
    ring.push_back(title_bar_->title_canvas()->chat_link());
    ring.push_back(title_bar_->lang_button());
    ring.push_back(title_bar_->close_button());
    if (!sidebar_->buttons().empty()) {
        MenuButton* active = sidebar_->active_button();
        ring.push_back(active != nullptr ? active : sidebar_->buttons().front());
    }
    ring.push_back(sidebar_->links()->source_link());
    ring.push_back(sidebar_->links()->chat_link());
    return ring;
}

bool KROOptimizer::is_stop(const QWidget* w) const {
    return w != nullptr && w->isVisibleTo(this) && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) != 0;
}

std::vector<QWidget*> KROOptimizer::focus_ring() const {
    std::vector<QWidget*> ring = ring_places();
    std::erase_if(ring, [this](const QWidget* w) { return !is_stop(w); });
    return ring;
}

bool KROOptimizer::focusNextPrevChild(bool next) {
    const std::vector<QWidget*> places = ring_places();
    QWidget* current = focusWidget();
    // Every menu entry is the menu's one stop.
    if (qobject_cast<MenuButton*>(current) != nullptr) {
        const auto menu = std::find_if(places.begin(), places.end(), [](QWidget* w) {
            return qobject_cast<MenuButton*>(w) != nullptr;
        });
        if (menu != places.end()) current = *menu;
    }
    // The search starts at the current control's place even when it can no
    // longer stop there (Apply disabled by its own press goes on to Undo);
    // from outside the ring it starts before its first or after its last stop.
    const auto n = static_cast<std::ptrdiff_t>(places.size());
    std::ptrdiff_t at = std::find(places.begin(), places.end(), current) - places.begin();
    if (at == n) at = next ? -1 : n;
    const std::ptrdiff_t step = next ? 1 : -1;
    for (std::ptrdiff_t i = 1; i <= n; ++i) {
        QWidget* w = places[static_cast<std::size_t>(((at + step * i) % n + n) % n)];
        if (is_stop(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

KROOptimizer::FocusMark KROOptimizer::hold_focus() {
    FocusMark mark;
    QWidget* focused = focusWidget();
    if (focused == nullptr || focused == this) return mark;
    if (const auto* entry = qobject_cast<MenuButton*>(focused)) {
        mark.menu = entry->page();
    } else if (const auto* card = qobject_cast<OptionCard*>(focused)) {
        mark.card = card->cmd_key();
    } else if (focused == sidebar_->links()->source_link()) {
        mark.sidebar_link = 0;
    } else if (focused == sidebar_->links()->chat_link()) {
        mark.sidebar_link = 1;
    } else {
        mark.other = focused;
        return mark;  // it stays where it is
    }
    setFocus(Qt::OtherFocusReason);
    return mark;
}

void KROOptimizer::restore_focus(const FocusMark& mark) {
    QWidget* target = nullptr;
    if (mark.menu) {
        target = sidebar_->button(*mark.menu);
    } else if (mark.sidebar_link) {
        target = *mark.sidebar_link == 0 ? static_cast<QWidget*>(sidebar_->links()->source_link())
                                         : sidebar_->links()->chat_link();
    } else if (mark.card) {
        const std::vector<OptionCard*> cards = page_cards();
        const auto same = std::find_if(cards.begin(), cards.end(), [&mark](const OptionCard* c) {
            return c->cmd_key() == *mark.card;
        });
        if (same != cards.end()) {
            target = *same;
        } else if (!cards.empty()) {
            target = cards.front();
        } else if (current_page_) {
            target = sidebar_->button(*current_page_);
        }
    } else if (mark.other != nullptr && focusWidget() == this) {
        target = mark.other;
    }
    if (target != nullptr && target != focusWidget()) target->setFocus(Qt::OtherFocusReason);
}

void KROOptimizer::show_current_page() {
    if (current_page_) show_page(*current_page_);
}

void KROOptimizer::show_actual() {
    show_page(Page::actual);
}
void KROOptimizer::show_sysinfo() {
    show_page(Page::sysinfo);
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

void KROOptimizer::open_page(Page page) {
    show_page(page);
}

}  // namespace kro::ui
