/*
 * Tests TickLoop, a repeating tick whose callback returns the next delay or nullopt to end the
 * loop. start() with no delay runs a tick at once and arms again with the delay that tick
 * returned, while start(n) only arms with n. fire() runs one armed tick by hand, so most tests
 * need no event loop. Each loop is created with new under an owner and is deleted with it. Every
 * test reads the static armed_count before starting and compares against that figure, so loops
 * armed elsewhere do not matter.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tick_loop.h"

namespace kro::ui {
namespace {

TEST(TickLoop, StartWithoutDelayTicksAtOnceAndReArms) {
    QObject owner;
    int ticks = 0;
    // The returned 28 becomes the delay for the next arming, as last_delay shows.
    auto* loop = new TickLoop(&owner, [&]() -> std::optional<int> {
        ++ticks;
        return 28;
    });
    const int before = TickLoop::armed_count();
    loop->start();
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(loop->is_armed());
    EXPECT_EQ(loop->last_delay(), 28);
    EXPECT_EQ(TickLoop::armed_count(), before + 1);
    // fire() returns true when it ran a tick; after stop() it returns false and runs nothing.
    EXPECT_TRUE(loop->fire());
    EXPECT_EQ(ticks, 2);
    loop->stop();
    EXPECT_FALSE(loop->is_armed());
    EXPECT_FALSE(loop->fire());
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(TickLoop::armed_count(), before);
}

TEST(TickLoop, StartWithDelayArmsWithoutTicking) {
    QObject owner;
    int ticks = 0;
    auto* loop = new TickLoop(&owner, [&]() -> std::optional<int> {
        ++ticks;
        // nullopt ends the loop after this one tick, so the fire below leaves it disarmed.
        return std::nullopt;
    });
    loop->start(100);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(loop->is_armed());
    EXPECT_EQ(loop->last_delay(), 100);
    loop->fire();
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(loop->is_armed());
}

TEST(TickLoop, EndsWhenTheTickSaysSoOrThrows) {
    QObject owner;
    std::vector<int> delays{10, 20, -1};
    std::size_t i = 0;
    auto* loop = new TickLoop(&owner, [&]() -> std::optional<int> {
        // The third call reads -1 and throws, and the loop must stop before any fourth call
        // reaches at().
        const int d = delays.at(i++);
        if (d < 0) throw std::runtime_error("widget gone");
        return d;
    });
    const int before = TickLoop::armed_count();
    loop->start();
    EXPECT_EQ(loop->last_delay(), 10);
    loop->fire();
    EXPECT_EQ(loop->last_delay(), 20);
    EXPECT_TRUE(loop->is_armed());
    loop->fire();  // throws inside: the loop ends quietly
    EXPECT_FALSE(loop->is_armed());
    EXPECT_EQ(i, 3u);
    EXPECT_EQ(TickLoop::armed_count(), before);
    // The throwing tick still counts: 10, then 20, then the throw make 3.
    EXPECT_EQ(loop->tick_count(), 3);
}

TEST(TickLoop, RunsOnRealTimersUntilItEnds) {
    QObject owner;
    int ticks = 0;
    auto* loop = new TickLoop(&owner, [&]() -> std::optional<int> {
        if (++ticks == 4) return std::nullopt;
        return 1;
    });
    // Ticks 1 to 3 return 1 and arm again; the fourth returns nullopt, so real timers must drive
    // exactly four ticks.
    loop->start(1);
    QElapsedTimer clock;
    clock.start();
    // Gives up after 2000 ms, so a loop that never ends fails the test instead of hanging it.
    while (loop->is_armed() && clock.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(ticks, 4);
    EXPECT_FALSE(loop->is_armed());
}

TEST(TickLoop, ALoopWhoseWidgetWasDestroyedEndsWithoutTouchingIt) {
    auto touched = std::make_shared<int>(0);
    auto widget = std::make_unique<QWidget>();
    QPointer<TickLoop> loop = new TickLoop(widget.get(), [touched]() -> std::optional<int> {
        ++*touched;
        return 1;
    });
    const int before = TickLoop::armed_count();
    loop->start();
    ASSERT_EQ(*touched, 1);
    ASSERT_EQ(TickLoop::armed_count(), before + 1);
    // Destroying the widget deletes its child loop, which must leave armed_count and drop its
    // timer.
    widget.reset();
    EXPECT_TRUE(loop.isNull());
    EXPECT_EQ(TickLoop::armed_count(), before);
    // The timer it had armed must not fire into the dead widget.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(*touched, 1);
}

TEST(TickLoop, ATickMayDestroyItsOwnWidget) {
    auto* widget = new QWidget;
    QPointer<QWidget> alive(widget);
    auto* loop = new TickLoop(widget, [widget]() -> std::optional<int> {
        // The tick deletes its own owner, and the loop with it, while it runs; start must not then
        // arm with the returned 5.
        delete widget;
        return 5;
    });
    const int before = TickLoop::armed_count();
    loop->start();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(TickLoop::armed_count(), before);
}

TEST(TickLoop, RestartingAnArmedLoopKeepsOneTimer) {
    QObject owner;
    auto* loop = new TickLoop(&owner, []() -> std::optional<int> { return 50; });
    const int before = TickLoop::armed_count();
    loop->start(30);
    // The second start replaces the pending arming instead of adding a second one.
    loop->start(40);
    EXPECT_EQ(TickLoop::armed_count(), before + 1);
    EXPECT_EQ(loop->last_delay(), 40);
}

}  // namespace
}  // namespace kro::ui
