#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ui/toolkit/animation.h"
#include "ui/toolkit/frame_clock.h"

namespace kro::ui {
namespace {

// A window whose clock runs on manual time.
struct ManualWindow {
    QWidget window;
    FrameClock& clock = FrameClock::of(&window);
    ManualWindow() { clock.set_manual(true); }
};

std::optional<int> every(int ms, long long& ticks) {
    ++ticks;
    return ms;
}

// Records how late each tick ran against its due time while it lives.
struct LatenessWatch {
    FrameClock::Ms worst = 0;
    FrameClock::Ms earliest = 0;
    LatenessWatch() {
        FrameClock::watch_ticks([this](const Animation&, FrameClock::Ms due, FrameClock::Ms ran) {
            worst = std::max(worst, ran - due);
            earliest = std::min(earliest, ran - due);
        });
    }
    ~LatenessWatch() { FrameClock::watch_ticks(nullptr); }
    LatenessWatch(const LatenessWatch&) = delete;
    LatenessWatch& operator=(const LatenessWatch&) = delete;
};

struct PeriodsCase {
    const char* what;
    std::vector<int> periods;  // each started at its own offset
    int shortest;
};

TEST(FrameClock, FramesFollowTheShortestPeriodWhileEachAnimationKeepsItsOwnRate) {
    const std::vector<PeriodsCase> cases{
        {"the idle window's loops", {28, 28, 30, 30, 35, 35, 70, 1000, 2000}, 28},
        {"with a card's spring", {12, 28, 30, 35, 1000}, 12},
        {"one slow refresh", {1000}, 1000},
    };
    for (const PeriodsCase& c : cases) {
        SCOPED_TRACE(c.what);
        ManualWindow w;
        const LatenessWatch lateness;
        std::vector<long long> ticks(c.periods.size(), 0);
        std::vector<std::unique_ptr<Animation>> anims;
        for (std::size_t i = 0; i < c.periods.size(); ++i) {
            anims.push_back(std::make_unique<Animation>(
                &w.window, [&, i] { return every(c.periods[i], ticks[i]); }, "a"));
            // Phases spread as they are in the window: loops start at odd moments.
            anims.back()->start(static_cast<int>(1 + (i * 7) % 19));
        }
        w.clock.advance(100);
        EXPECT_EQ(w.clock.frame_interval(), c.shortest);
        constexpr int SPAN = 10'000;
        const long long frames_before = w.clock.frame_count();
        const std::vector<long long> ticks_before = ticks;
        w.clock.advance(SPAN);
        for (std::size_t i = 0; i < c.periods.size(); ++i) {
            SCOPED_TRACE(c.periods[i]);
            const double expected = static_cast<double>(SPAN) / c.periods[i];
            // Within 1 % over the span, and never more than a step off.
            EXPECT_NEAR(static_cast<double>(ticks[i] - ticks_before[i]), expected,
                        std::max(1.0, 0.01 * expected));
        }
        const long long frames = w.clock.frame_count() - frames_before;
        EXPECT_LE(frames, SPAN / c.shortest + 1);
        EXPECT_GE(frames, SPAN / c.shortest - 1);
        // No step ran a whole frame late, nor earlier than the gathering allows.
        EXPECT_LT(lateness.worst, c.shortest);
        EXPECT_GE(lateness.earliest, -FrameClock::GATHER_MS);
    }
}

TEST(FrameClock, AFasterAnimationSetsTheFramesOnlyWhileItRuns) {
    ManualWindow w;
    long long slow = 0;
    long long spring = 0;
    Animation loop(&w.window, [&] { return every(28, slow); });
    Animation card(&w.window, [&]() -> std::optional<int> {
        ++spring;
        if (spring == 25) return std::nullopt;
        return 12;
    });
    loop.start();
    w.clock.advance(1000);
    card.start();
    EXPECT_EQ(w.clock.frame_interval(), 12);
    long long before = w.clock.frame_count();
    // Its last step may come a frame late.
    w.clock.advance(25 * 12);
    EXPECT_EQ(spring, 25);
    EXPECT_NEAR(static_cast<double>(w.clock.frame_count() - before), 25.0, 1.0);
    EXPECT_EQ(w.clock.frame_interval(), 28);
    before = w.clock.frame_count();
    w.clock.advance(28 * 100);
    EXPECT_NEAR(static_cast<double>(w.clock.frame_count() - before), 100.0, 1.0);
}

TEST(FrameClock, ALateWakeDoesNotStretchTheFramesThatFollow) {
    QWidget window;
    FrameClock& clock = FrameClock::of(&window);
    FrameClock::Ms fake = 0;
    clock.set_time_source([&fake] { return fake; });
    clock.set_manual(false);
    EXPECT_EQ(clock.now(), 0);
    const LatenessWatch lateness;
    long long ticks = 0;
    Animation loop(&window, [&] { return every(28, ticks); });
    loop.start();
    // The timer wakes; the injected time says the frame is 5 ms late.
    fake = 33;
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks == 2; }, 2000));
    // Whatever further wakes come, the injected time has not moved on.
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(lateness.worst, 5);
    // The next frame keeps to the plan: due at 56, not 33 + 28.
    clock.set_manual(true);
    clock.advance(56 - 33 - 1);
    EXPECT_EQ(ticks, 2);
    clock.advance(1);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(lateness.worst, 5);
}

TEST(FrameClock, AnimationsDueTogetherShareOneFrame) {
    ManualWindow w;
    long long a = 0;
    long long b = 0;
    Animation first(&w.window, [&] { return every(30, a); });
    Animation second(&w.window, [&] { return every(30, b); });
    first.start(30);
    second.start(31);
    const long long before = w.clock.frame_count();
    w.clock.advance(31);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(w.clock.frame_count() - before, 1);
}

// Windows' precise timers are multimedia timers made anew on every start (a
// thread each under Wine), so a frame timer of the idle loops' distance is a
// plain window timer there. Waits Qt keeps precise stay so.
TEST(FrameClock, AFrameWaitArmsACoarseTimerOnWindowsAndAShortWaitAPreciseOne) {
#ifdef Q_OS_WIN
    const Qt::TimerType frame_wait = Qt::CoarseTimer;
#else
    const Qt::TimerType frame_wait = Qt::PreciseTimer;
#endif
    struct Case {
        const char* what;
        int period;
        Qt::TimerType armed;
    };
    const std::vector<Case> cases{
        {"the idle loops' 28 ms", 28, frame_wait},
        {"a slow refresh", 1000, frame_wait},
        {"a card's 12-ms spring", 12, Qt::PreciseTimer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        FrameClock& clock = FrameClock::of(&window);
        FrameClock::Ms fake = 0;
        clock.set_time_source([&fake] { return fake; });
        clock.set_manual(false);
        long long ticks = 0;
        Animation loop(&window, [&] { return every(c.period, ticks); });
        loop.start(c.period);
        const QList<QAbstractEventDispatcher::TimerInfo> timers =
            QAbstractEventDispatcher::instance()->registeredTimers(&clock);
        ASSERT_EQ(timers.size(), 1);
        EXPECT_EQ(timers.front().interval, c.period);
        EXPECT_EQ(timers.front().timerType, c.armed);
    }
}

// Drives a clock on its real timers without waiting for them: the injected
// time jumps to each wake the armed timer would have, and the timer's event is
// delivered at once. Counts what the clock arms on the way, and checks each
// against what the event dispatcher holds.
struct TimerDriver {
    QWidget window;
    FrameClock& clock = FrameClock::of(&window);
    FrameClock::Ms fake = 0;
    FrameClock::Ms wake_at = -1;
    FrameClock::Ms interval = 0;
    Qt::TimerType type = Qt::PreciseTimer;
    bool repeating = false;
    int starts = 0;
    // Starts Qt for Windows makes a multimedia timer of: short or precise.
    int short_starts = 0;

    TimerDriver() {
        clock.set_time_source([this] { return fake; });
        clock.set_manual(false);
        FrameClock::watch_timers([this](FrameClock::Ms ms, Qt::TimerType kind, bool repeats) {
            ++starts;
#ifdef Q_OS_WIN
            const bool precise = kind == Qt::PreciseTimer;
#else
            const bool precise = false;  // every frame timer is precise here
#endif
            // A zero wait is a posted event there, no timer.
            if (ms > 0 && (ms <= FrameClock::SHORT_TIMER_MS || precise)) ++short_starts;
            interval = ms;
            type = kind;
            repeating = repeats;
            wake_at = fake + ms;
        });
    }
    ~TimerDriver() {
        FrameClock::watch_timers(nullptr);
    }
    TimerDriver(const TimerDriver&) = delete;
    TimerDriver& operator=(const TimerDriver&) = delete;

    // Runs every wake up to `until` on the injected time line.
    void run_until(FrameClock::Ms until) {
        while (wake_at >= 0 && wake_at <= until) {
            const QList<QAbstractEventDispatcher::TimerInfo> timers =
                QAbstractEventDispatcher::instance()->registeredTimers(&clock);
            if (timers.isEmpty()) break;
            ASSERT_EQ(timers.size(), 1);
            EXPECT_EQ(timers.front().interval, interval);
            EXPECT_EQ(timers.front().timerType, type);
            fake = wake_at;
            // A single wait is gone once it fired, unless the clock arms anew.
            wake_at = repeating ? wake_at + interval : -1;
            QTimerEvent wake(timers.front().timerId);
            QCoreApplication::sendEvent(&clock, &wake);
        }
        fake = until;
    }
};

struct SpringCase {
    const char* what;
    bool idle_loops;  // the visible window's loops run beside the springs
};

TEST(FrameClock, IdleArmsNoShortTimerAndASpringAtMostOneForItsWholeRun) {
    const std::vector<SpringCase> cases{
        {"springs over the idle loops", true},
        {"springs alone", false},
    };
    const std::vector<int> idle_periods{28, 28, 30, 30, 35, 35, 70, 1000, 2000};
    for (const SpringCase& c : cases) {
        SCOPED_TRACE(c.what);
        TimerDriver d;
        std::vector<long long> ticks(idle_periods.size(), 0);
        std::vector<std::unique_ptr<Animation>> loops;
        if (c.idle_loops) {
            for (std::size_t i = 0; i < idle_periods.size(); ++i) {
                loops.push_back(std::make_unique<Animation>(
                    &d.window, [&, i] { return every(idle_periods[i], ticks[i]); }, "loop"));
                loops.back()->start(static_cast<int>(1 + (i * 7) % 19));
            }
        }
        // The loops' first delays are no periods: whatever they took, from
        // their first step on only the frame timer runs.
        d.run_until(1000);
        d.short_starts = 0;
        const LatenessWatch lateness;

        // Ten seconds of the idle window.
        constexpr FrameClock::Ms SPAN = 10'000;
        const int starts_before = d.starts;
        const std::vector<long long> ticks_before = ticks;
        d.run_until(1000 + SPAN);
        EXPECT_EQ(d.short_starts, 0);
        EXPECT_LE(d.starts - starts_before, 1);
        for (std::size_t i = 0; c.idle_loops && i < idle_periods.size(); ++i) {
            SCOPED_TRACE(idle_periods[i]);
            const double expected = static_cast<double>(SPAN) / idle_periods[i];
            EXPECT_NEAR(static_cast<double>(ticks[i] - ticks_before[i]), expected,
                        std::max(1.0, 0.01 * expected));
        }

        // Five springs of 25 steps of 12 ms, one every half second.
        constexpr int SPRINGS = 5;
        long long steps = 0;
        int left = 0;
        Animation spring(&d.window, [&]() -> std::optional<int> {
            ++steps;
            if (--left == 0) return std::nullopt;
            return 12;
        });
        FrameClock::Ms t = d.fake;
        for (int n = 0; n < SPRINGS; ++n) {
            left = 25;
            spring.start();
            t += 500;
            d.run_until(t);
            EXPECT_FALSE(spring.is_armed());
        }
        EXPECT_EQ(steps, 25 * SPRINGS);
        EXPECT_LE(d.short_starts, SPRINGS);
        // Back to idle: nothing short stays armed.
        if (c.idle_loops) {
            EXPECT_TRUE(d.clock.timer_armed());
            EXPECT_GT(d.interval, FrameClock::SHORT_TIMER_MS);
        } else {
            EXPECT_FALSE(d.clock.timer_armed());
        }
        // Every step ran within a frame of its due time.
        EXPECT_LT(lateness.worst, c.idle_loops ? 28 : 12);
        EXPECT_GE(lateness.earliest, -FrameClock::GATHER_MS);
    }
}

TEST(FrameClock, NothingDueMeansNoTimerAndNoFrame) {
    QWidget window;
    FrameClock& clock = FrameClock::of(&window);
    clock.set_manual(false);
    long long ticks = 0;
    Animation once(&window, [&]() -> std::optional<int> {
        ++ticks;
        return std::nullopt;
    });
    EXPECT_FALSE(clock.timer_armed());
    once.start(5);
    EXPECT_TRUE(clock.timer_armed());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks == 1 && !clock.timer_armed(); }, 2000));
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(clock.timer_armed());
    EXPECT_EQ(clock.armed_count(), 0);
}

TEST(FrameClock, StartTicksAtOnceOrArmsFireAndStop) {
    ManualWindow w;
    long long ticks = 0;
    Animation anim(&w.window, [&] { return every(28, ticks); });
    anim.start();
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(anim.is_armed());
    EXPECT_EQ(anim.last_delay(), 28);
    EXPECT_TRUE(anim.fire());
    EXPECT_EQ(ticks, 2);
    anim.stop();
    EXPECT_FALSE(anim.is_armed());
    EXPECT_FALSE(anim.fire());
    w.clock.advance(500);
    EXPECT_EQ(ticks, 2);

    anim.start(100);
    EXPECT_EQ(ticks, 2);
    w.clock.advance(99);
    EXPECT_EQ(ticks, 2);
    w.clock.advance(1);
    EXPECT_EQ(ticks, 3);
}

TEST(FrameClock, ATickThatEndsOrThrowsEndsItsAnimation) {
    ManualWindow w;
    std::vector<int> delays{10, 20, -1};
    std::size_t i = 0;
    Animation anim(&w.window, [&]() -> std::optional<int> {
        const int d = delays.at(i++);
        if (d < 0) throw std::runtime_error("gone");
        return d;
    });
    anim.start();
    w.clock.advance(1000);
    EXPECT_EQ(i, 3U);
    EXPECT_FALSE(anim.is_armed());
    EXPECT_EQ(w.clock.armed_count(), 0);
}

TEST(FrameClock, AnAnimationDestroyedByItsOwnTickStopsCleanly) {
    ManualWindow w;
    auto* victim = new QWidget(&w.window);
    struct Holder : QWidget {
        using QWidget::QWidget;
        std::unique_ptr<Animation> anim;
    };
    auto* holder = new Holder(&w.window);
    long long ticks = 0;
    holder->anim = std::make_unique<Animation>(holder, [&]() -> std::optional<int> {
        ++ticks;
        if (ticks == 2) delete holder;
        return 20;
    });
    holder->anim->start();
    w.clock.advance(200);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(w.clock.armed_count(), 0);
    delete victim;
}

TEST(FrameClock, RetiredSubtreeNeverTicksAgainEvenWhenRestarted) {
    ManualWindow w;
    auto* page = new QWidget(&w.window);
    auto* card = new QWidget(page);
    auto* outside = new QWidget(&w.window);
    long long inner = 0;
    long long other = 0;
    Animation in_page(card, [&] { return every(20, inner); });
    Animation beside(outside, [&] { return every(20, other); });
    in_page.start();
    beside.start();
    w.clock.retire(page);
    in_page.start();  // what a late Leave event would do
    EXPECT_FALSE(in_page.fire());
    w.clock.advance(100);
    EXPECT_EQ(inner, 1);
    EXPECT_GT(other, 3);
    EXPECT_TRUE(in_page.retired());
    EXPECT_FALSE(beside.retired());
}

TEST(FrameClock, OneShotsRunOnceAndOnlyWhileTheirContextLives) {
    ManualWindow w;
    int runs = 0;
    auto context = std::make_unique<QObject>();
    w.clock.after(100, &w.window, [&] { ++runs; });
    w.clock.after(100, context.get(), [&] { runs += 10; });
    context.reset();
    w.clock.advance(99);
    EXPECT_EQ(runs, 0);
    w.clock.advance(1);
    EXPECT_EQ(runs, 1);
    w.clock.advance(1000);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(w.clock.armed_count(), 0);
}

TEST(FrameClock, AnimationsOutliveTheirClockWithoutHarm) {
    auto window = std::make_unique<QWidget>();
    FrameClock::of(window.get()).set_manual(true);
    long long ticks = 0;
    // Declared after the window: destroyed after the clock has gone with it.
    Animation anim(window.get(), [&] { return every(20, ticks); });
    anim.start();
    window.reset();
    anim.start();
    EXPECT_FALSE(anim.is_armed());
    EXPECT_EQ(ticks, 1);
}

TEST(FrameClock, AStalledLoopIsNotMadeUpInABurst) {
    ManualWindow w;
    long long ticks = 0;
    Animation anim(&w.window, [&] { return every(12, ticks); });
    anim.start();
    w.clock.skip(500);  // the event loop was blocked for half a second
    w.clock.advance(0);
    EXPECT_EQ(ticks, 1 + FrameClock::MAX_CATCH_UP);
    // Then the old rate again, counted from the frame that caught up.
    w.clock.advance(120);
    EXPECT_NEAR(static_cast<double>(ticks), 1 + FrameClock::MAX_CATCH_UP + 10, 1.0);
}

// A shown window on manual time with one of each kind of periodic work.
struct ShownWindow {
    QWidget window;
    FrameClock& clock = FrameClock::of(&window);
    long long motion_ticks = 0;
    long long refresh_ticks = 0;
    long long schedule_ticks = 0;
    std::vector<FrameClock::Ms> motion_at;
    Animation motion{&window, [this]() -> std::optional<int> {
                         ++motion_ticks;
                         motion_at.push_back(clock.now());
                         return 30;
                     }};
    Animation refresh{&window, [this] { return every(1000, refresh_ticks); }};
    Animation schedule{&window, [this] { return every(22, schedule_ticks); }};
    ShownWindow() {
        clock.set_manual(true);
        window.resize(200, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        refresh.set_refresh(true);
        schedule.set_keeps_schedule(true);
        motion.start();
        refresh.start();
        schedule.start();
    }
};

struct PauseCase {
    const char* what;
    std::function<void(QWidget&)> hide;
    std::function<void(QWidget&)> show;
};

TEST(FrameClock, NothingPeriodicTicksWhileTheWindowCannotBeSeenAndAllResumesOnReturn) {
    const std::vector<PauseCase> cases{
        {"hidden", [](QWidget& w) { w.hide(); }, [](QWidget& w) { w.show(); }},
        {"minimised", [](QWidget& w) { w.setWindowState(Qt::WindowMinimized); },
         [](QWidget& w) { w.setWindowState(Qt::WindowNoState); }},
        {"session locked", [](QWidget&) { FrameClock::session_lock_changed(true); },
         [](QWidget&) { FrameClock::session_lock_changed(false); }},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShownWindow w;
        w.clock.advance(110);  // the motion ticked at 0, 30, 60, 90; due at 120
        ASSERT_FALSE(w.clock.is_paused());
        ASSERT_EQ(w.motion_ticks, 4);
        int closes = 0;
        w.clock.after(500, &w.window, [&closes] { ++closes; });

        c.hide(w.window);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.clock.is_paused());
        const long long refreshes = w.refresh_ticks;
        const long long scheduled = w.schedule_ticks;
        w.clock.advance(5000);
        EXPECT_EQ(w.motion_ticks, 4);
        EXPECT_EQ(w.refresh_ticks, refreshes);
        // The one-shot and the fixed schedule keep their time.
        EXPECT_EQ(closes, 1);
        EXPECT_NEAR(static_cast<double>(w.schedule_ticks - scheduled), 5000.0 / 22, 2.0);

        c.show(w.window);
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.clock.is_paused());
        const FrameClock::Ms back = w.clock.now();
        w.clock.advance(0);
        // The refresh runs at once; the motion resumes its phase: due 10 ms
        // on, and run within a frame of that.
        EXPECT_EQ(w.refresh_ticks, refreshes + 1);
        EXPECT_EQ(w.motion_ticks, 4);
        w.clock.advance(10 + w.clock.frame_interval());
        ASSERT_EQ(w.motion_ticks, 5);
        EXPECT_GE(w.motion_at.back(), back + 10);
        EXPECT_LT(w.motion_at.back(), back + 10 + w.clock.frame_interval());
        w.clock.advance(300);
        EXPECT_NEAR(static_cast<double>(w.motion_ticks), 15.0, 1.0);
    }
}

TEST(FrameClock, AHiddenWindowArmsNoTimerForItsAnimations) {
    ShownWindow w;
    w.schedule.stop();
    w.clock.set_manual(false);
    EXPECT_TRUE(w.clock.timer_armed());
    w.window.hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.clock.is_paused(FrameClock::Pause::hidden));
    EXPECT_FALSE(w.clock.timer_armed());
    EXPECT_TRUE(w.motion.is_armed());
    // A delay still wakes it, once.
    w.clock.after(5, &w.window, [] {});
    EXPECT_TRUE(w.clock.timer_armed());
    w.window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.clock.is_paused());
    EXPECT_TRUE(w.clock.timer_armed());
}

TEST(FrameClock, PauseReasonsHoldTheClockUntilTheLastIsCleared) {
    ShownWindow w;
    w.clock.set_paused(FrameClock::Pause::hidden, true);
    FrameClock::session_lock_changed(true);
    w.clock.set_paused(FrameClock::Pause::hidden, false);
    EXPECT_TRUE(w.clock.is_paused());
    const long long ticks = w.motion_ticks;
    w.clock.advance(300);
    EXPECT_EQ(w.motion_ticks, ticks);
    FrameClock::session_lock_changed(false);
    EXPECT_FALSE(w.clock.is_paused());
    w.clock.advance(300);
    EXPECT_NEAR(static_cast<double>(w.motion_ticks), static_cast<double>(ticks + 10), 1.0);
}

TEST(FrameClock, AnAnimationFollowsItsWidgetIntoAnotherWindow) {
    auto first = std::make_unique<ManualWindow>();
    ManualWindow second;
    auto* widget = new QWidget(&first->window);
    long long ticks = 0;
    auto anim = std::make_unique<Animation>(widget, [&] { return every(20, ticks); });
    anim->start();
    first->clock.advance(100);
    EXPECT_EQ(ticks, 6);

    widget->setParent(&second.window);
    // The old window's next frame hands it over, due at once on the new
    // window's clock, which runs it from then on.
    first->clock.advance(100);
    EXPECT_EQ(ticks, 6);
    second.clock.advance(100);
    EXPECT_EQ(ticks, 12);

    // The old window and its clock go; the animation lives on with its widget.
    first.reset();
    second.clock.advance(100);
    EXPECT_EQ(ticks, 17);
    anim->stop();
    anim->start(20);
    second.clock.advance(20);
    EXPECT_EQ(ticks, 18);
    anim.reset();
    second.clock.advance(100);
    EXPECT_EQ(ticks, 18);
    delete widget;
}

TEST(FrameClock, AWindowThatDiesHandsItsMovedAnimationsOnArmed) {
    auto first = std::make_unique<ManualWindow>();
    ManualWindow second;
    auto* widget = new QWidget(&first->window);
    long long ticks = 0;
    Animation anim(widget, [&] { return every(20, ticks); });
    anim.start();
    widget->setParent(&second.window);
    first.reset();
    EXPECT_TRUE(anim.is_armed());
    second.clock.advance(20);
    EXPECT_EQ(ticks, 2);
    delete widget;
}

}  // namespace
}  // namespace kro::ui
