#include "loading_screen.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>

#include "frame_clock.h"
#include "particles.h"
#include "surface.h"
#include "window_shape.h"

namespace kro::app {
namespace {

QSize primary_screen_size() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->size() : QSize(1280, 720);
}

}  // namespace

LoadingScreen::LoadingScreen(OpenMainApp open_main_app)
    : LoadingScreen(std::move(open_main_app), Options{}) {}

LoadingScreen::LoadingScreen(OpenMainApp open_main_app, Options options)
    : root(new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)),
      open_main_app_(std::move(open_main_app)),
      alpha_observer_(std::move(options.alpha_observer)),
      logo_loop_(
          root, [this] { return _animate_logo(); }, "loading logo"),
      ring_loop_(
          root, [this] { return _animate_ring(); }, "loading ring"),
      bar_loop_(
          root, [this] { return _animate_bar(); }, "loading bar"),
      fade_in_(
          root, [this] { return _fade_in(); }, "loading fade-in"),
      fade_out_(
          root, [this] { return _fade_out(); }, "loading fade-out") {
    _running = true;
    root->setWindowTitle(QStringLiteral("Loading..."));
    root->setGeometry(
        QRect(loading_position(options.screen.value_or(primary_screen_size())), QSize(W, H)));
    ui::fill_background(root, ui::BG);
    // Invisible until the fade-in begins; the first frames are drawn unseen.
    set_window_alpha(0.0);
    progress = 0;
    logo_pulse = 0.0;
    _ring_t = 0.0;
    // Loading the fonts and drawing the background take a while; done before
    // the clock starts, they cannot push the schedule back.
    cv = new LoadingCanvas(root);
    root->show();

    // The bar and the fades carry the schedule to the hand-over: they run on
    // while the window cannot be seen, so hiding it delays nothing.
    bar_loop_.set_keeps_schedule(true);
    fade_in_.set_keeps_schedule(true);
    fade_out_.set_keeps_schedule(true);

    // Time 0 of the schedule.
    ui::FrameClock& clock = ui::FrameClock::of(root);
    clock.after(CORNERS_DELAY_MS, root, [this] { apply_rounded_corners(); });
    fade_in_alpha_ = 0.0;
    fade_in_.start(FADE_IN_DELAY_MS);
    logo_loop_.start();
    ring_loop_.start();
    bar_loop_.start();
    particles = new ui::ParticleLayer(
        root, ui::loading_screen_particles(), [this] { return !_running || progress >= 100; },
        options.particle_seed);
    particles->start();
}

LoadingScreen::~LoadingScreen() {
    delete root.data();
}

void LoadingScreen::set_window_alpha(double a) {
    try {
        if (alpha_observer_) alpha_observer_(a);
        if (root) root->setWindowOpacity(a);
    } catch (...) {
        // The window then keeps the alpha it had.
    }
}

void LoadingScreen::apply_rounded_corners() {
    try {
        if (!root) return;
        // The system's region is in device pixels.
        const qreal dpr = root->devicePixelRatioF();
        if (platform::set_rounded_outline(static_cast<std::uintptr_t>(root->winId()),
                                          static_cast<int>(W * dpr), static_cast<int>(H * dpr),
                                          static_cast<int>(LOADING_CORNER * dpr))) {
            return;
        }
        QPainterPath outline;
        outline.addRoundedRect(QRectF(0, 0, W, H), LOADING_CORNER / 2.0, LOADING_CORNER / 2.0);
        root->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    } catch (...) {
        // The window stays rectangular.
    }
}

std::optional<int> LoadingScreen::_animate_logo() {
    if (!_running || !cv) return std::nullopt;
    logo_pulse += LOGO_PHASE_STEP;
    cv->show_logo(logo_pulse);
    return LOGO_INTERVAL_MS;
}

std::optional<int> LoadingScreen::_animate_ring() {
    if (!_running || !cv) return std::nullopt;
    _ring_t += RING_PHASE_STEP;
    cv->show_ring(_ring_t);
    return RING_INTERVAL_MS;
}

std::optional<int> LoadingScreen::_animate_bar() {
    if (!_running || !cv) return std::nullopt;
    progress = bar_progress_next(progress);
    cv->show_bar(progress);
    if (progress < 100) return BAR_INTERVAL_MS;
    fade_out_alpha_ = 1.0;
    fade_out_.start(FADE_OUT_DELAY_MS);
    return std::nullopt;
}

std::optional<int> LoadingScreen::_fade_in() {
    const FadeStep step = fade_in_step(fade_in_alpha_);
    set_window_alpha(step.alpha);
    if (!step.next) return std::nullopt;
    fade_in_alpha_ = *step.next;
    return FADE_IN_INTERVAL_MS;
}

std::optional<int> LoadingScreen::_fade_out() {
    _running = false;
    if (const std::optional<FadeStep> step = fade_out_step(fade_out_alpha_)) {
        set_window_alpha(step->alpha);
        fade_out_alpha_ = *step->next;
        return FADE_OUT_INTERVAL_MS;
    }
    // Gone before the main window exists: the two are never on screen together.
    destroy_window();
    if (open_main_app_) open_main_app_();
    return std::nullopt;
}

void LoadingScreen::destroy_window() {
    try {
        // Takes the clock, the canvas and the particles with it; this very
        // step is a member of the screen and outlives them.
        delete root.data();
    } catch (...) {
        // The hand-over happens regardless.
    }
}

}  // namespace kro::app
