#pragma once

#include <QSize>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>

#include "app/loading_canvas.h"
#include "ui/toolkit/animation.h"
#include "ui/toolkit/particle_layer.h"

namespace kro::app {

// The first window of the program: a borderless 500 × 340 window in the
// middle of the screen that fades in, runs its logo, ring and bar loops with
// rising particles underneath, fades out once the bar is full and destroys
// itself, then calls open_main_app. About 3.04 s pass from construction to
// the hand-over, whatever the machine, with less motion too.
//
// The screen is the window, and its loops are its members: every loop and
// delay runs on its frame clock and dies with it. Whoever makes one holds it
// through a QPointer, as it goes by itself.
class LoadingScreen final : public QWidget {
    Q_OBJECT
  public:
    using OpenMainApp = std::function<void()>;

    struct Options {
        // The screen the window is centred on; by default the primary one.
        std::optional<QSize> screen;
        std::uint32_t particle_seed = std::random_device{}();
        // Told every alpha the window is given, in order (tests record them).
        std::function<void(double)> alpha_observer;
        // With less motion the logo, ring and particles stand still, the
        // window shows and goes without fading, and the bar steps 4 times a
        // second; the hand-over keeps its time.
        ui::Motion motion = ui::Motion::full;
        // Called PREPARE_AHEAD_MS before the hand-over, while the screen
        // still plays: what comes next is built then, hidden, and its stall
        // falls on this screen's frames, not on the gap between the windows.
        std::function<void()> prepare_main_app;
    };

    // How long before the hand-over prepare_main_app is called.
    static constexpr int PREPARE_AHEAD_MS = 1000;

    explicit LoadingScreen(OpenMainApp open_main_app);
    LoadingScreen(OpenMainApp open_main_app, Options options);
    ~LoadingScreen() override;
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    static constexpr int W = LOADING_W;
    static constexpr int H = LOADING_H;

    // ---- operations ------------------------------------------------------------
    // A 32 × 32 corner ellipse through the platform's window shape, or a mask
    // where the platform has none.
    void apply_rounded_corners();
    std::optional<int> _animate_logo();
    std::optional<int> _animate_ring();
    std::optional<int> _animate_bar();
    std::optional<int> _fade_in();
    std::optional<int> _fade_out();

    // ---- what tests and the benchmark look at ------------------------------------
    // False from the fade-out on: the logo, ring, bar and spawner stop.
    [[nodiscard]] bool running() const { return _running; }
    [[nodiscard]] double progress() const { return progress_; }
    [[nodiscard]] double logo_pulse() const { return logo_pulse_; }
    [[nodiscard]] double ring_t() const { return _ring_t; }
    [[nodiscard]] LoadingCanvas* canvas() const { return cv_; }
    [[nodiscard]] ui::ParticleLayer* particles() const { return particles_; }
    [[nodiscard]] const ui::Animation& logo_loop() const { return logo_loop_; }
    [[nodiscard]] const ui::Animation& ring_loop() const { return ring_loop_; }
    [[nodiscard]] const ui::Animation& bar_loop() const { return bar_loop_; }
    [[nodiscard]] const ui::Animation& fade_in_loop() const { return fade_in_; }
    [[nodiscard]] const ui::Animation& fade_out_loop() const { return fade_out_; }
    // With less motion, the bar's steps in place of bar_loop.
    [[nodiscard]] const ui::Animation& still_bar_loop() const { return still_bar_; }

  private:
    void set_window_alpha(double a);
    // The schedule without fades: shown at once, the bar in steps, gone at
    // the hand-over's time.
    void start_still();
    std::optional<int> step_still_bar();
    // Destroys the window, then calls open_main_app.
    void hand_over();

    OpenMainApp open_main_app_;
    std::function<void(double)> alpha_observer_;
    bool _running = true;
    double progress_ = 0;
    double logo_pulse_ = 0;
    double _ring_t = 0;
    double fade_in_alpha_ = 0.0;
    double fade_out_alpha_ = 1.0;
    ui::FrameClock::Ms still_since_ = 0;
    LoadingCanvas* cv_ = nullptr;
    ui::ParticleLayer* particles_ = nullptr;

    ui::Animation logo_loop_;
    ui::Animation ring_loop_;
    ui::Animation bar_loop_;
    ui::Animation fade_in_;
    ui::Animation fade_out_;
    ui::Animation still_bar_;
};

}  // namespace kro::app
