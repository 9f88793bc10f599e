#include "kro_optimizer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

#include "content_area.h"
#include "frame_maths.h"
#include "palette.h"
#include "particle_field.h"
#include "surface.h"
#include "title_bar.h"
#include "window_shape.h"

namespace kro::ui {
namespace {

inline constexpr int ROUNDED_CORNERS_DELAY_MS = 100;
inline constexpr int GLOBAL_DRAG_DELAY_MS = 200;
inline constexpr int CLOSE_DELAY_MS = 100;
inline constexpr int CORNER = 30;
inline constexpr int SIDEBAR_WIDTH = 220;
inline constexpr int BOTTOM_BAR_HEIGHT = 70;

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

QSize primary_screen_size() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->size() : QSize(1280, 720);
}

}  // namespace

KROOptimizer::KROOptimizer(CommandRunner& runner, std::optional<QSize> screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      change_set(runner),
      open_link([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setWindowTitle(QStringLiteral("KRO OPTIMIZER"));
    _running = true;
    setGeometry(window_geometry(screen.value_or(primary_screen_size())));
    fill_background(this, BG);
    setCursor(Qt::PointingHandCursor);
    _drag_x = 0;
    _drag_y = 0;

    create_ui();

    // The wheel is application-wide from the start; dragging from anywhere
    // only once setup_global_drag has run.
    qApp->installEventFilter(this);
    QTimer::singleShot(ROUNDED_CORNERS_DELAY_MS, this, [this] { apply_rounded_corners(); });
    QTimer::singleShot(GLOBAL_DRAG_DELAY_MS, this, [this] { setup_global_drag(); });
}

KROOptimizer::~KROOptimizer() {
    qApp->removeEventFilter(this);
}

void KROOptimizer::create_ui() {
    auto* outer = new QVBoxLayout(this);
    // The window keeps the size it was given: contents that do not fit are
    // squeezed (the clock first), never the window widened.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    TitleHooks hooks;
    hooks.running = [this] { return _running; };
    hooks.start_drag = [this](const QMouseEvent& e) { start_drag(e); };
    hooks.on_drag = [this](const QMouseEvent& e) { on_drag(e); };
    hooks.open_link = [this](const QUrl& url) {
        if (open_link) open_link(url);
    };
    hooks.safe_close = [this] { safe_close(); };
    hooks.toggle_lang = [this] { _toggle_lang(); };

    _lang = QStringLiteral("TR");
    title_bar = new TitleBar(this, hooks);
    title_canvas = title_bar->title_canvas;
    _lang_btn = title_bar->_lang_btn;
    _clk = title_bar->_clk;
    outer->addWidget(title_bar);
    outer->addWidget(hline(this));

    QWidget* content = filled(this, BG);
    outer->addWidget(content, 1);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    sidebar = filled(content, SIDEBAR_BG);
    sidebar->setFixedWidth(SIDEBAR_WIDTH);
    columns->addWidget(sidebar);
    columns->addWidget(vline(content));
    create_menu();

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    columns->addLayout(right, 1);

    main_content_container = new ContentArea(content);
    canvas = main_content_container->canvas;
    main_content = main_content_container->main_content;
    main_layout = main_content_container->main_layout;
    right->addWidget(main_content_container, 1);

    bottom_bar = filled(content, SIDEBAR_BG);
    bottom_bar->setFixedHeight(BOTTOM_BAR_HEIGHT);
    right->addWidget(bottom_bar);
    right->addWidget(hline(content));
    build_action_bar();

    show_actual();
}

void KROOptimizer::apply_rounded_corners() {
    try {
        const int w = width();
        const int h = height();
        // The system's region is in device pixels.
        const qreal dpr = devicePixelRatioF();
        if (kro::platform::set_rounded_outline(static_cast<std::uintptr_t>(winId()),
                                               static_cast<int>(w * dpr), static_cast<int>(h * dpr),
                                               static_cast<int>(CORNER * dpr))) {
            return;
        }
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0, 0, w, h), CORNER / 2.0, CORNER / 2.0);
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    } catch (...) {
        // The window stays rectangular.
    }
}

void KROOptimizer::setup_global_drag() {
    global_drag_ = true;
    if (particles == nullptr) {
        particles = new ParticleField(this, main_window_particles(), [this] { return !_running; });
        particles->start();
    }
}

void KROOptimizer::safe_close() {
    try {
        _running = false;
        QTimer::singleShot(CLOSE_DELAY_MS, this, [this] {
            close();
            deleteLater();
        });
    } catch (...) {
    }
}

void KROOptimizer::_toggle_lang() {
    _lang = _lang == QLatin1String("TR") ? QStringLiteral("EN") : QStringLiteral("TR");
    _lang_btn->setText(_lang);
    update_button_states();
    if (_current_page) _current_page();
}

void KROOptimizer::move_by_pointer(const QMouseEvent& e) {
    const QPoint p = e.globalPosition().toPoint();
    const int dx = p.x() - _drag_x;
    const int dy = p.y() - _drag_y;
    if (dx != 0 || dy != 0) move(pos() + QPoint(dx, dy));
    _drag_x = p.x();
    _drag_y = p.y();
}

void KROOptimizer::start_drag(const QMouseEvent& e) {
    const QPoint p = e.globalPosition().toPoint();
    _drag_x = p.x();
    _drag_y = p.y();
}

void KROOptimizer::on_drag(const QMouseEvent& e) {
    move_by_pointer(e);
}

void KROOptimizer::_global_press(const QMouseEvent& e) {
    start_drag(e);
}

void KROOptimizer::_global_drag(const QMouseEvent& e) {
    move_by_pointer(e);
}

void KROOptimizer::_on_mousewheel(int delta) {
    main_content_container->scroll_units(wheel_units(delta));
}

void KROOptimizer::on_frame_configure() {
    main_content_container->on_frame_configure();
}

bool KROOptimizer::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            _on_mousewheel(wheel->angleDelta().y());
            return true;
        }
        case QEvent::MouseButtonPress:
            if (global_drag_ && watched->isWidgetType()) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton) _global_press(*mouse);
            }
            break;
        case QEvent::MouseMove:
            if (global_drag_ && watched->isWidgetType()) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->buttons() & Qt::LeftButton) _global_drag(*mouse);
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kro::ui
