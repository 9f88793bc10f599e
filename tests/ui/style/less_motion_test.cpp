/*
 * Checks how a window's frame clock treats each kind of animation under less motion and under full
 * motion. StillWindow puts the clock on manual time, so only advance moves it. Kinds puts four
 * animations on one window: a loop with a resting frame, a settling transition, a refresh and a
 * schedule. The tests start all four, advance the clock, and read the callback counters, the names
 * collected by TickLog, and the clock's frame count and interval. One test switches motion while
 * the animations run, and the last checks that the ActivityMark shows without stepping.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "tick_log.h"
#include "ui/toolkit/animation.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/window/bottom_bar/activity_mark.h"

namespace kro::ui {
namespace {

// A window whose clock runs on manual time, with or without less motion.
struct StillWindow {
    QWidget window;
    // Declared after window, so FrameClock::of receives a fully built widget, because members
    // initialise in declaration order.
    FrameClock& clock = FrameClock::of(&window);
    explicit StillWindow(Motion motion) {
        clock.set_manual(true);
        clock.set_motion(motion);
    }
};

using test::TickLog;

// One of each kind an animation can be, on one window.
struct Kinds {
    long long loop_ticks = 0;
    int rests = 0;
    int slide = 0;  // a transition's state: steps from 0 to 5
    Animation loop;
    Animation slide_loop;
    Animation refresh;
    Animation schedule;
    explicit Kinds(QWidget* owner)
        : loop(
              owner,
              [this]() -> std::optional<int> {
                  ++loop_ticks;
                  return 28;
              },
              "loop"),
          slide_loop(
              owner,
              [this]() -> std::optional<int> {
                  // Returns a 12 ms delay for steps 1 to 4 and ends on the fifth, so slide reads 5
                  // exactly when the transition is done.
                  if (++slide < 5) return 12;
                  return std::nullopt;
              },
              "slide"),
          refresh(
              owner, []() -> std::optional<int> { return 1000; }, "refresh"),
          schedule(
              owner, []() -> std::optional<int> { return 250; }, "schedule") {
        loop.set_resting_frame([this] { ++rests; });
        // These flags decide how less motion treats each animation: only the refresh and the
        // schedule keep ticking, and the settling transition jumps to its end.
        slide_loop.set_settles(true);
        refresh.set_refresh(true);
        schedule.set_keeps_schedule(true);
    }
    void start_all() {
        loop.start();
        slide_loop.start();
        refresh.start();
        schedule.start();
    }
};

TEST(LessMotion, OnlyRefreshesAndScheduleStepsTickLoopsRestAndTransitionsEndAtOnce) {
    StillWindow w(Motion::less);
    Kinds k(&w.window);
    TickLog log;
    k.start_all();

    EXPECT_EQ(k.loop_ticks, 0) << "a held loop's first tick is its resting frame";
    EXPECT_EQ(k.rests, 1);
    EXPECT_TRUE(k.loop.is_armed());
    EXPECT_TRUE(k.loop.resting());
    EXPECT_EQ(k.slide, 5) << "the transition is at its end before start returns";
    EXPECT_FALSE(k.slide_loop.is_armed());
    EXPECT_EQ(w.clock.frame_count(), 0);

    // Ten seconds holds 10 refresh periods of 1000 ms and 40 schedule periods of 250 ms, while the
    // held loop and the finished transition add no ticks.
    w.clock.advance(10'000);
    EXPECT_EQ(k.loop_ticks, 0);
    EXPECT_EQ(k.rests, 1) << "the resting frame is drawn once";
    long long refreshes = 0;
    long long steps = 0;
    for (const std::string& name : log.names) {
        EXPECT_TRUE(name == "refresh" || name == "schedule") << name;
        if (name == "refresh") ++refreshes;
        if (name == "schedule") ++steps;
    }
    // Their first ticks ran as they started; on the clock, one per period.
    EXPECT_EQ(refreshes, 10'000 / 1000);
    EXPECT_EQ(steps, 10'000 / 250);
    // No frame runs but for the two that may move.
    EXPECT_LE(w.clock.frame_count(), refreshes + steps);
    // The interval follows the schedule's 250 ms, the shorter of the two periods still ticking.
    EXPECT_EQ(w.clock.frame_interval(), 250) << "the held loop's 28 ms set no frame distance";
}

TEST(LessMotion, WithFullMotionTheSameAnimationsRunAsEver) {
    StillWindow w(Motion::full);
    Kinds k(&w.window);
    k.start_all();
    EXPECT_EQ(k.loop_ticks, 1);
    EXPECT_EQ(k.rests, 0) << "the resting frame is only for held loops";
    EXPECT_FALSE(k.loop.resting());
    // Under full motion only the first step runs inside start, and the other four, at 12 ms each,
    // finish well within the 1000 ms advanced next.
    EXPECT_EQ(k.slide, 1) << "a transition takes its steps on the clock";
    w.clock.advance(1000);
    EXPECT_EQ(k.slide, 5);
    // At 28 ms per tick, 1000 ms gives at least 1000 / 28 = 35 ticks.
    EXPECT_GE(k.loop_ticks, 1000 / 28);
}

TEST(LessMotion, ReleasedHeldLoopsMoveAgain) {
    StillWindow w(Motion::less);
    Kinds k(&w.window);
    k.start_all();
    w.clock.advance(1000);
    ASSERT_EQ(k.loop_ticks, 0);
    // Switching to full motion releases the held loop without a new start call.
    w.clock.set_motion(Motion::full);
    w.clock.advance(1000);
    EXPECT_GE(k.loop_ticks, 1000 / 28);
    EXPECT_FALSE(k.loop.resting());
}

TEST(LessMotion, TheActivityMarkShowsButDoesNotStep) {
    StillWindow w(Motion::less);
    auto* mark = new ActivityMark(&w.window);
    mark->set_active(true);
    EXPECT_TRUE(mark->active());
    EXPECT_FALSE(mark->isHidden());
    // Ten steps' worth of time still leaves lit at 0.
    w.clock.advance(10 * ActivityMark::STEP_MS);
    EXPECT_EQ(mark->lit(), 0);
    mark->set_active(false);
    EXPECT_FALSE(mark->active());
    EXPECT_TRUE(mark->isHidden());
}

}  // namespace
}  // namespace kro::ui
