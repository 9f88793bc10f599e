#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "ui/toolkit/frame_clock.h"

namespace kro::ui {

// One animation or periodic refresh: a tick that returns the delay before the
// next tick in milliseconds, or std::nullopt to end. A tick that throws ends
// it silently. It is a plain member of the widget it draws and runs on the
// frame clock of that widget's window, so it dies with the widget and never
// ticks for a destroyed one. A widget moved into another window takes its
// animations to that window's clock.
//
//     Animation loop_{this, [this]() -> std::optional<int> {
//         advance(); update();
//         return 28;
//     }, "title"};
//     loop_.start();   // first tick at once
//
// Where its clock holds motion (the user asked for less of it), start() runs
// no tick: a loop is armed but never moves, showing only its resting frame,
// and a transition to a state jumps to its end at once.
class Animation {
  public:
    using Tick = std::function<std::optional<int>()>;

    // `name` must outlive the animation (a literal); the benchmark and the
    // tests count animations by it.
    Animation(QWidget* owner, Tick tick, const char* name = nullptr);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // Runs the first tick now when `first_delay_ms` is 0, otherwise that long
    // from now. An animation that is already armed starts over.
    void start(int first_delay_ms = 0);
    // Disarms; the animation can be started again.
    void stop();
    [[nodiscard]] bool is_armed() const { return armed_; }
    // Runs the armed tick now instead of at its due time. Returns false, and
    // does nothing, when nothing is armed.
    bool fire();

    // A step of a fixed schedule (a progress that ends in a hand-over): it
    // runs on while the clock is paused, as a one-shot would.
    void set_keeps_schedule(bool keeps) { keeps_schedule_ = keeps; }
    // A refresh shows the present state (a clock, a meter): after a pause it
    // runs at once instead of resuming its phase.
    void set_refresh(bool refresh) { refresh_ = refresh; }

    // What to draw while motion is held: the frame at the phase the loop
    // starts from. start() calls it in place of the first tick.
    void set_resting_frame(std::function<void()> draw) { resting_frame_ = std::move(draw); }
    // A transition to a state (a toggle's slide, a bar's approach): while
    // motion is held, start() runs every step through to the end at once, so
    // the end state shows with no frame in between.
    void set_settles(bool settles) { settles_ = settles; }
    // Armed, but its clock holds it: it shows its resting frame.
    [[nodiscard]] bool resting() const;

    // The delay the last tick asked for (0 before the first tick).
    [[nodiscard]] int last_delay() const { return last_delay_; }
    [[nodiscard]] long long tick_count() const { return ticks_; }
    [[nodiscard]] const char* name() const { return name_; }
    [[nodiscard]] bool retired() const { return retired_; }
    [[nodiscard]] QWidget* owner() const { return owner_; }

  private:
    friend class FrameClock;

    // Binds to the clock of the owner's window on first use and again when
    // the owner has moved to another window; null once the owner or, with it,
    // its clock is gone.
    FrameClock* clock();
    // Moves to the clock of the owner's window when that is not the clock
    // this animation is on; true when it moved.
    bool rebind();
    // Runs the tick once; false when the animation was destroyed by it.
    bool run_tick(FrameClock::Ms base);
    // start() where the clock holds motion.
    void start_held(FrameClock::Ms now, int first_delay_ms);

    QPointer<QWidget> owner_;
    Tick tick_;
    const char* name_;
    FrameClock* clock_ = nullptr;
    bool clock_gone_ = false;
    bool armed_ = false;
    bool retired_ = false;
    bool keeps_schedule_ = false;
    bool refresh_ = false;
    bool settles_ = false;
    std::function<void()> resting_frame_;
    FrameClock::Ms due_ = 0;
    int last_delay_ = 0;
    // last_delay_ came from a tick: a period, not a first delay.
    bool period_known_ = false;
    long long ticks_ = 0;
    unsigned generation_ = 0;    // changes on every start, stop and tick
    bool* destroyed_ = nullptr;  // set while a tick runs
};

}  // namespace kro::ui
