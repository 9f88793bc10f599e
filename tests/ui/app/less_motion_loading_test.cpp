/*
 * Tests the loading screen with reduced motion. ScreenRun builds a LoadingScreen on a manually
 * driven frame clock and installs a process-wide tick watcher. Through it the run records each
 * alpha handed to the window, each animation tick's due and run times, and each hand-over with its
 * millisecond. Tests step the clock one millisecond at a time and check the still screen against
 * the moving one and against the maths functions such as bar_progress_at and hand_over_ms. The
 * manual default and the watcher are global, so each run sets them before building its screen and
 * clears the watcher before deleting it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSize>
#include <string>
#include <utility>
#include <vector>

#include "app/loading_maths.h"
#include "app/loading_screen.h"
#include "app/start_up.h"
#include "recording_runner.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/toolkit/particle_layer.h"
#include "ui/window/kro_optimizer.h"

namespace kro::app {
namespace {

// One watched tick: the animation's name, the time it was due and the time the clock actually ran
// it.
struct Tick {
    std::string name;
    ui::FrameClock::Ms due;
    ui::FrameClock::Ms ran;
};

// A loading screen on manual time that records what it shows and when it goes.
struct ScreenRun {
    std::vector<double> alphas;
    std::vector<Tick> ticks;
    int hand_overs = 0;
    // Stays -1 until the hand-over callback copies `now` into it.
    ui::FrameClock::Ms handed_over_at = -1;
    QPointer<LoadingScreen> screen;
    QPointer<ui::FrameClock> clock;
    ui::FrameClock::Ms now = 0;

    explicit ScreenRun(ui::Motion motion) {
        // Set before the screen is built, so the clock it gets moves only when advance is called.
        ui::FrameClock::set_manual_by_default(true);
        ui::FrameClock::watch_ticks(
            [this](const ui::Animation& a, ui::FrameClock::Ms due, ui::FrameClock::Ms ran) {
                // An animation without a name is stored as an empty string so name comparisons
                // never see a null pointer.
                ticks.push_back({a.name() != nullptr ? a.name() : "", due, ran});
            });
        LoadingScreen::Options options;
        options.screen = QSize(1366, 768);
        options.particle_seed = 7;
        // Collects every opacity the screen hands its window, in order.
        options.alpha_observer = [this](double a) { alphas.push_back(a); };
        options.motion = motion;
        screen = new LoadingScreen(
            [this] {
                ++hand_overs;
                handed_over_at = now;
            },
            std::move(options));
        // Held through QPointers so a test can see the screen and its clock vanish when the screen
        // deletes itself after the hand-over.
        clock = &ui::FrameClock::of(screen);
    }
    ~ScreenRun() {
        // Cleared first, so ticks run while the screen is being torn down or by a later run never
        // reach a lambda bound to this destroyed object.
        ui::FrameClock::watch_ticks(nullptr);
        // If the screen already deleted itself, data() is null and the delete does nothing.
        delete screen.data();
    }
    ScreenRun(const ScreenRun&) = delete;
    ScreenRun& operator=(const ScreenRun&) = delete;

    // A millisecond at a time, so the hand-over's moment is known exactly.
    void run_until(ui::FrameClock::Ms end) {
        // `now` is raised before the advance, so a hand-over fired inside it records the
        // millisecond being run; the loop ends early once the clock has gone with the screen.
        while (now < end && clock) {
            ++now;
            clock->advance(1);
        }
    }
};

TEST(StillLoading, NothingMovesButTheBarWhichStepsFourTimesASecond) {
    ScreenRun run(ui::Motion::less);
    LoadingScreen* screen = run.screen;
    // At rest from the start: the logo's sweep and the ring at phase 0.
    ui::SweepFrame logo_at_rest;
    // The reference frame is the sweep at fraction 0, the still logo's only frame.
    ui::compute_sweep_frame(logo_text(), ui::sweep_fraction(0), logo_at_rest);
    EXPECT_EQ(screen->canvas()->logo().text.h, logo_at_rest.h);
    EXPECT_EQ(screen->canvas()->ring().a1, ring_frame(0).a1);
    EXPECT_EQ(screen->canvas()->ring().a2, ring_frame(0).a2);

    run.run_until(2000);
    ASSERT_TRUE(run.screen);
    EXPECT_EQ(screen->logo_loop().tick_count(), 0);
    EXPECT_EQ(screen->ring_loop().tick_count(), 0);
    EXPECT_EQ(screen->bar_loop().tick_count(), 0);
    EXPECT_TRUE(screen->particles()->particles().empty());
    EXPECT_EQ(screen->particles()->spawner().tick_count(), 0);
    // The observer saw only the construction's 0.0 and then 1.0: no fade steps in between.
    EXPECT_EQ(run.alphas, (std::vector<double>{0.0, 1.0})) << "shown at once, never faded";

    // Only the bar's steps tick on the clock (the first ran as it started),
    // due 250 ms apart and each run within a step of its due time, showing
    // where the bar's frames would have taken it by then.
    ASSERT_GE(run.ticks.size(), static_cast<std::size_t>(2000 / STILL_BAR_INTERVAL_MS - 1));
    for (std::size_t i = 0; i < run.ticks.size(); ++i) {
        EXPECT_EQ(run.ticks[i].name, "loading still bar");
        // The step run at start is not among the watched ticks, so the i-th recorded tick is due
        // at (i + 1) steps: 250, 500, and so on.
        EXPECT_EQ(run.ticks[i].due, static_cast<ui::FrameClock::Ms>(i + 1) * STILL_BAR_INTERVAL_MS);
        EXPECT_LT(run.ticks[i].ran - run.ticks[i].due, STILL_BAR_INTERVAL_MS);
    }
    // The shown progress is the continuous bar's progress at the moment the last step ran, not at
    // its due time.
    EXPECT_EQ(screen->progress(), bar_progress_at(static_cast<int>(run.ticks.back().ran)));
    EXPECT_EQ(screen->canvas()->bar().shown, shown_percent(screen->progress()));
}

TEST(StillLoading, HandsOverWhenTheMovingScreenDoesWithAFullBar) {
    // The moving screen serves as the reference: it must hand over exactly once within ten
    // seconds.
    ScreenRun moving(ui::Motion::full);
    moving.run_until(10'000);
    ASSERT_EQ(moving.hand_overs, 1);

    ScreenRun still(ui::Motion::less);
    // One millisecond before the hand-over the still bar must already be full and drawn full.
    still.run_until(hand_over_ms() - 1);
    ASSERT_TRUE(still.screen);
    EXPECT_GE(still.screen->progress(), 100.0) << "full before it goes";
    EXPECT_EQ(still.screen->canvas()->bar().fill, bar_fill(100));
    still.run_until(10'000);
    EXPECT_EQ(still.hand_overs, 1);
    EXPECT_EQ(still.handed_over_at, hand_over_ms()) << "a delay keeps its own time";
    // The fades' steps run on the frames, each at most a frame late.
    EXPECT_NEAR(static_cast<double>(moving.handed_over_at), hand_over_ms(), BAR_INTERVAL_MS);
    // Both the screen and its clock have deleted themselves by the end of the hand-over.
    EXPECT_TRUE(still.screen.isNull());
    EXPECT_TRUE(still.clock.isNull());
}

TEST(StillLoading, HiddenItStillHandsOverOnTime) {
    ScreenRun still(ui::Motion::less);
    still.run_until(500);
    still.screen->hide();
    // Processing events delivers the hide, which is what pauses the clock.
    QCoreApplication::processEvents();
    ASSERT_TRUE(still.clock->is_paused());
    // Even paused, the hand-over still arrives at exactly hand_over_ms().
    still.run_until(10'000);
    EXPECT_EQ(still.hand_overs, 1);
    EXPECT_EQ(still.handed_over_at, hand_over_ms());
}

TEST(StillLoadingMaths, TheBarStandsWhereItsFramesWouldHaveTakenIt) {
    // Frames run at 0, 22, 44, ...: the progress after the frames run by then.
    const auto frames = [](int n) {
        double p = 0;
        for (int i = 0; i < n; ++i) p = bar_progress_next(p);
        return p;
    };
    struct Case {
        int elapsed;
        int frames;
    };
    // Frames run at multiples of the interval from 0: elapsed 0 and interval - 1 both come after
    // one frame, the interval itself after two, 10 intervals + 5 ms after eleven, and from 111
    // intervals on the count stops at 112 because the bar is then full.
    for (const Case& c : {Case{0, 1}, Case{BAR_INTERVAL_MS - 1, 1}, Case{BAR_INTERVAL_MS, 2},
                          Case{10 * BAR_INTERVAL_MS + 5, 11}, Case{111 * BAR_INTERVAL_MS, 112},
                          Case{200 * BAR_INTERVAL_MS, 112}}) {
        EXPECT_EQ(bar_progress_at(c.elapsed), frames(c.frames)) << c.elapsed;
    }
    // The bar first reaches 100 at exactly 111 intervals, the 112th frame.
    EXPECT_LT(bar_progress_at(111 * BAR_INTERVAL_MS - 1), 100.0);
    EXPECT_GE(bar_progress_at(111 * BAR_INTERVAL_MS), 100.0);
}

TEST(StillStartUp, BothWindowsKeepTheSettingTheStartWasGiven) {
    ui::FrameClock::set_manual_by_default(true);
    test::RecordingRunner runner;
    LoadingScreen::Options options;
    options.motion = ui::Motion::less;
    // The Options' motion setting is the only place reduced motion is chosen here.
    StartUp start(runner, {}, QSize(1366, 768), std::move(options));
    QPointer<ui::FrameClock> clock = &ui::FrameClock::of(start.loading());
    EXPECT_EQ(clock->motion(), ui::Motion::less);
    // Advancing the loading clock past the hand-over makes StartUp build and show the main window.
    clock->advance(hand_over_ms());
    ASSERT_NE(start.main_window(), nullptr);
    // The main window's own frame clock inherits the reduced motion too.
    EXPECT_EQ(start.main_window()->frame_clock().motion(), ui::Motion::less);
}

}  // namespace
}  // namespace kro::app
