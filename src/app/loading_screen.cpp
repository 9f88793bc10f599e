#include "app/loading_screen.h"

#include "ui/toolkit/frame_clock.h"
#include "ui/toolkit/particles.h"
#include "ui/toolkit/surface.h"

namespace kro::app {

LoadingScreen::LoadingScreen(OpenMainApp open_main_app)
    : LoadingScreen(std::move(open_main_app), Options{}) {}

LoadingScreen::LoadingScreen(OpenMainApp open_main_app, Options options)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      open_main_app_(std::move(open_main_app)),
      alpha_observer_(std::move(options.alpha_observer)),
      logo_loop_(
          this, [this] { return _animate_logo(); }, "loading logo"),
      ring_loop_(
          this, [this] { return _animate_ring(); }, "loading ring"),
      bar_loop_(
          this, [this] { return _animate_bar(); }, "loading bar"),
      fade_in_(
          this, [this] { return _fade_in(); }, "loading fade-in"),
      fade_out_(
          this, [this] { return _fade_out(); }, "loading fade-out"),
      still_bar_(
          this, [this] { return step_still_bar(); }, "loading still bar") {
    setWindowTitle(QStringLiteral("Loading..."));
    setGeometry(
        QRect(loading_position(options.screen.value_or(ui::primary_screen_size())), QSize(W, H)));
    ui::fill_background(this, ui::BG);
    // Invisible until the fade-in begins; the first frames are drawn unseen.
    set_window_alpha(0.0);
    // Loading the fonts and drawing the background take a while; done before
    // the clock starts, they cannot push the schedule back.
    cv_ = new LoadingCanvas(this);
    show();

    // The bar and the fades carry the schedule to the hand-over: they run on
    // while the window cannot be seen, so hiding it delays nothing.
    bar_loop_.set_keeps_schedule(true);
    fade_in_.set_keeps_schedule(true);
    fade_out_.set_keeps_schedule(true);
    still_bar_.set_keeps_schedule(true);
    logo_loop_.set_resting_frame([this] { cv_->show_logo(logo_pulse_); });
    ring_loop_.set_resting_frame([this] { cv_->show_ring(_ring_t); });

    // Time 0 of the schedule.
    ui::FrameClock& clock = ui::FrameClock::of(this);
    clock.set_motion(options.motion);
    clock.after(CORNERS_DELAY_MS, this, [this] { apply_rounded_corners(); });
    if (options.prepare_main_app) {
        clock.after(hand_over_ms() - PREPARE_AHEAD_MS, this,
                    [prepare = std::move(options.prepare_main_app)] { prepare(); });
    }
    logo_loop_.start();
    ring_loop_.start();
    if (options.motion == ui::Motion::less) {
        start_still();
    } else {
        fade_in_.start(FADE_IN_DELAY_MS);
        bar_loop_.start();
    }
    particles_ = new ui::ParticleLayer(
        this, ui::loading_screen_particles(), [this] { return !_running || progress_ >= 100; },
        options.particle_seed);
    particles_->start();
}

LoadingScreen::~LoadingScreen() = default;

void LoadingScreen::set_window_alpha(double a) {
    try {
        if (alpha_observer_) alpha_observer_(a);
    } catch (...) {
        // Whoever watches cannot hold up the fades.
    }
    setWindowOpacity(a);
}

void LoadingScreen::apply_rounded_corners() {
    ui::round_corners(this, LOADING_CORNER);
}

std::optional<int> LoadingScreen::_animate_logo() {
    if (!_running) return std::nullopt;
    logo_pulse_ += LOGO_PHASE_STEP;
    cv_->show_logo(logo_pulse_);
    return LOGO_INTERVAL_MS;
}

std::optional<int> LoadingScreen::_animate_ring() {
    if (!_running) return std::nullopt;
    _ring_t += RING_PHASE_STEP;
    cv_->show_ring(_ring_t);
    return RING_INTERVAL_MS;
}

std::optional<int> LoadingScreen::_animate_bar() {
    if (!_running) return std::nullopt;
    progress_ = bar_progress_next(progress_);
    cv_->show_bar(progress_);
    if (progress_ < 100) return BAR_INTERVAL_MS;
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
    hand_over();
    return std::nullopt;
}

void LoadingScreen::hand_over() {
    // Gone before the main window exists: the two are never on screen
    // together. The window takes its clock, canvas, particles and loops with
    // it, the loop or delay running this included, so nothing of it is
    // touched afterwards.
    const OpenMainApp open_main_app = std::move(open_main_app_);
    delete this;
    if (open_main_app) open_main_app();
}

void LoadingScreen::start_still() {
    ui::FrameClock& clock = ui::FrameClock::of(this);
    clock.after(FADE_IN_DELAY_MS, this, [this] { set_window_alpha(1.0); });
    // Steps often enough that the screen never looks hung, with the bar
    // where its frames would have taken it by then.
    still_since_ = clock.now();
    still_bar_.start();
    clock.after(hand_over_ms(), this, [this] {
        _running = false;
        hand_over();
    });
}

std::optional<int> LoadingScreen::step_still_bar() {
    // By the time on the clock, not by counting steps: a step that ran late
    // shows where the bar is by now.
    const ui::FrameClock::Ms elapsed = ui::FrameClock::of(this).now() - still_since_;
    progress_ = bar_progress_at(static_cast<int>(elapsed));
    cv_->show_bar(progress_);
    if (progress_ < 100) return STILL_BAR_INTERVAL_MS;
    return std::nullopt;
}

}  // namespace kro::app
