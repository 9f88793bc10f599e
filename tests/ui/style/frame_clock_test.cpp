#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <stdexcept>
#include <vector>

#include "animation.h"
#include "frame_clock.h"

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

TEST(FrameClock, EachAnimationKeepsItsOwnRateWhileFramesStayUnderSixtyASecond) {
    ManualWindow w;
    const std::vector<int> periods{12, 14, 16, 28, 30, 35, 150, 1000};
    std::vector<long long> ticks(periods.size(), 0);
    std::vector<std::unique_ptr<Animation>> anims;
    for (std::size_t i = 0; i < periods.size(); ++i) {
        anims.push_back(std::make_unique<Animation>(
            &w.window, [&, i] { return every(periods[i], ticks[i]); }, "a"));
        anims.back()->start();
    }
    constexpr int SPAN = 10'000;
    const long long frames_before = w.clock.frame_count();
    w.clock.advance(SPAN);
    for (std::size_t i = 0; i < periods.size(); ++i) {
        SCOPED_TRACE(periods[i]);
        // The first tick runs at start; then one per period.
        EXPECT_NEAR(static_cast<double>(ticks[i]), 1.0 + SPAN / periods[i], 1.0);
    }
    const long long frames = w.clock.frame_count() - frames_before;
    EXPECT_LE(frames, SPAN / FrameClock::FRAME_MS + 1);
    EXPECT_GT(frames, SPAN / 20);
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
    QEventLoop loop;
    QTimer::singleShot(60, &loop, &QEventLoop::quit);
    loop.exec();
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

}  // namespace
}  // namespace kro::ui
