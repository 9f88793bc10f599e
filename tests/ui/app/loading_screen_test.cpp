/*
 * Tests the loading screen's window and the StartUp sequence that replaces it with the main
 * window. The Loading fixture builds a screen on a manual frame clock and records, through the
 * options' observer and the hand-over callback, the alphas and the state at hand-over. Its helpers
 * advance the clock in bulk, a millisecond at a time until a condition holds, or to an exact bar
 * frame. Tests check geometry, fades, the corner mask, bar frames, repaint regions, pixels and
 * behaviour while hidden. StartUpRun tests drive StartUp with a RecordingRunner to check that one
 * main window is built ahead, hidden, then shown, that build failures end the program, and that on
 * the real clock the loading window is gone before the main window's first Show event.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/loading_screen.h"
#include "app/start_up.h"
#include "recording_runner.h"
#include "ui/pages/sysinfo_page.h"
#include "ui/style/palette.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/toolkit/particles.h"
#include "ui/window/frame/content_area.h"

namespace kro::app {
namespace {

// Everything the screen did that a test looks at afterwards.
struct Record {
    std::vector<double> alphas;  // as handed to the window, in order
    int hand_overs = 0;
    // Filled in by the hand-over callback itself, so these describe the moment of the hand-over
    // rather than the test's end.
    bool window_gone_at_hand_over = false;
    bool loading_title_seen_at_hand_over = false;
};

// Looks the window up by title among all top-level widgets, which works even after the screen's
// own pointer has gone null.
bool loading_window_listed() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() == QLatin1String("Loading...")) return true;
    }
    return false;
}

class Loading : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must come before construction so the screen's clock moves only when the test advances
        // it.
        ui::FrameClock::set_manual_by_default(true);
        LoadingScreen::Options options;
        options.screen = QSize(1366, 768);
        options.particle_seed = 7;
        options.alpha_observer = [this](double a) { record.alphas.push_back(a); };
        screen = new LoadingScreen(
            [this] {
                ++record.hand_overs;
                // A null QPointer here means the screen had already been destroyed when it called
                // the hand-over.
                record.window_gone_at_hand_over = screen.isNull();
                record.loading_title_seen_at_hand_over = loading_window_listed();
            },
            std::move(options));
        // Tracked with a QPointer because the clock is destroyed along with the screen.
        clock = &ui::FrameClock::of(screen);
    }
    // A screen that has not gone by itself yet.
    void TearDown() override { delete screen.data(); }

    // Moves the screen's clock on; stops early once the window (and with it
    // the clock) has gone.
    void run_for(int ms) {
        if (clock) clock->advance(ms);
    }
    // Moves on a millisecond at a time until `done` holds.
    template <typename Pred>
    void run_until(Pred done) {
        // Capped at ten seconds and stopped if the clock is gone; the assertion afterwards fails
        // the test when the condition never held.
        for (int ms = 0; ms < 10'000 && clock && !done(); ++ms) clock->advance(1);
        ASSERT_TRUE(done());
    }
    void run_to_bar_frame(long long n) {
        run_until([&] { return screen->bar_loop().tick_count() >= n; });
        // Stepping by a millisecond stops at the first frame count of at least n; the equality
        // check fails if one step ran more than one frame.
        ASSERT_EQ(screen->bar_loop().tick_count(), n);
    }
    // Renders the canvas widget into an image for pixel checks.
    [[nodiscard]] QImage canvas_picture() const { return screen->canvas()->grab().toImage(); }

    Record record;
    QPointer<LoadingScreen> screen;
    QPointer<ui::FrameClock> clock;
};

TEST_F(Loading, WindowIsBorderlessCentredTitledAndInvisibleAtFirst) {
    QWidget* root = screen;
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->windowTitle(), QStringLiteral("Loading..."));
    EXPECT_TRUE(root->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The position comes from centring 500 by 340 on 1366 by 768: (433, 214).
    EXPECT_EQ(root->geometry(), QRect(433, 214, 500, 340));
    EXPECT_EQ(screen->canvas()->geometry(), QRect(0, 0, 500, 340));
    EXPECT_TRUE(root->isVisible());
    // The construction hands the window its first alpha, 0.0, and nothing else yet.
    EXPECT_EQ(record.alphas, std::vector<double>{0.0});
    EXPECT_EQ(root->windowOpacity(), 0.0);
    // The first frames are drawn at once, before the window can be seen.
    EXPECT_EQ(screen->bar_loop().tick_count(), 1);
    EXPECT_EQ(screen->logo_loop().tick_count(), 1);
    EXPECT_EQ(screen->ring_loop().tick_count(), 1);
    EXPECT_EQ(screen->canvas()->ring().a1, 3);
    EXPECT_EQ(screen->canvas()->ring().a2, 358);
    EXPECT_TRUE(screen->particles()->spawner().is_armed());
}

TEST_F(Loading, FadesInFromFiftyMillisecondsInFifteenStepsThenOpaque) {
    // Stops one millisecond short of the fade-in delay less the clock's GATHER_MS, so no fade step
    // may have run.
    run_for(FADE_IN_DELAY_MS - ui::FrameClock::GATHER_MS - 1);
    EXPECT_EQ(record.alphas.size(), 1u) << "nothing before the fade-in begins";
    run_for(1000);
    // The construction's 0.0, then 0.0, 0.07, ..., 0.98 and 1.0.
    ASSERT_EQ(record.alphas.size(), 1u + 15u + 1u);
    for (int k = 0; k < 15; ++k) EXPECT_NEAR(record.alphas[1 + k], 0.07 * k, 1e-12) << k;
    EXPECT_EQ(record.alphas.back(), 1.0);
    EXPECT_FALSE(screen->fade_in_loop().is_armed());
    EXPECT_EQ(screen->windowOpacity(), 1.0);
}

TEST_F(Loading, RoundedCornersArriveAtOneHundredMilliseconds) {
    EXPECT_TRUE(screen->mask().isEmpty());
    // No mask while the corners delay, less GATHER_MS, has not yet passed.
    run_for(CORNERS_DELAY_MS - ui::FrameClock::GATHER_MS - 1);
    EXPECT_TRUE(screen->mask().isEmpty());
    // Moving on 2 * GATHER_MS + 1 more goes beyond the delay on either side of the gathering
    // window.
    run_for(2 * ui::FrameClock::GATHER_MS + 1);
    // No window-region call on this platform: the same outline as a mask.
    const QRegion mask = screen->mask();
    ASSERT_FALSE(mask.isEmpty());
    EXPECT_TRUE(mask.contains(QPoint(250, 170)));
    // A point one pixel from the top edge, 16 px in, lies inside the rounded outline, while the
    // corner pixels and (2, 2) are cut away.
    EXPECT_TRUE(mask.contains(QPoint(16, 1)));
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(499, 339)));
    EXPECT_FALSE(mask.contains(QPoint(2, 2)));
}

TEST_F(Loading, BarFramesShowTheAccumulatedPercentageAndItsDots) {
    const BarFrame& bar = screen->canvas()->bar();
    EXPECT_EQ(bar.fill, 2);
    EXPECT_FALSE(bar.glow);
    run_to_bar_frame(2);
    EXPECT_EQ(bar.fill, 5);
    EXPECT_TRUE(bar.glow);
    run_to_bar_frame(10);
    EXPECT_EQ(bar.shown, 9);
    run_to_bar_frame(30);
    EXPECT_EQ(bar.shown, 26);

    // Every later frame: dots by the shown percentage, and the glow never
    // beyond the track's right end.
    for (long long n = 31; n <= 112; ++n) {
        run_to_bar_frame(n);
        SCOPED_TRACE(n);
        // Dots follow eight-percent bands, cycling every four: a shown 43 is band 5, so 1 dot.
        const int band = bar.shown / 8;
        EXPECT_EQ(bar.dots, band % 4);
        for (const ui::GlowPiece& piece : bar.pieces) EXPECT_LE(piece.x2, 410);
    }
    EXPECT_EQ(bar.shown, 100);
    EXPECT_EQ(bar.dots, 0);
    EXPECT_EQ(bar.fill, 320);
    EXPECT_EQ(bar.pieces.back().x2, 410);
    // The loop has ended: the fade-out is what comes next.
    EXPECT_FALSE(screen->bar_loop().is_armed());
    EXPECT_TRUE(screen->fade_out_loop().is_armed());
}

TEST_F(Loading, BarIsFullAfter112FramesAndTheFadeOutFollows300MsLater) {
    run_to_bar_frame(111);
    EXPECT_LT(screen->progress(), 100);
    EXPECT_TRUE(screen->bar_loop().is_armed());
    run_to_bar_frame(112);
    EXPECT_GE(screen->progress(), 100);
    const auto full_at = clock->now();
    // The bar's due times follow each other at 22 ms from the first frame at 0.
    EXPECT_NEAR(static_cast<double>(full_at), 111.0 * BAR_INTERVAL_MS, BAR_INTERVAL_MS);
    const std::size_t before = record.alphas.size();
    run_until([&] { return record.alphas.size() > before; });
    const auto fade_at = clock->now();
    EXPECT_GE(fade_at - full_at, FADE_OUT_DELAY_MS - ui::FrameClock::GATHER_MS);
    // The fade may start up to GATHER_MS before its delay is over, or up to a bar interval after
    // it.
    EXPECT_LE(fade_at - full_at, FADE_OUT_DELAY_MS + BAR_INTERVAL_MS);
    // The first fade-out step still shows 1.0.
    EXPECT_EQ(record.alphas.back(), 1.0);
    // running() has gone false by the time the fade-out begins.
    EXPECT_FALSE(screen->running());
    EXPECT_EQ(screen->bar_loop().tick_count(), 112);
}

TEST_F(Loading, FadesOutInFifteenStepsThenDestroysItselfAndHandsOver) {
    run_to_bar_frame(112);
    const std::size_t fade_from = record.alphas.size();
    run_for(5000);
    // Exactly fifteen fade-out alphas follow the full bar, from 1.0 down to 0.02.
    ASSERT_EQ(record.alphas.size() - fade_from, 15u);
    for (int k = 0; k < 15; ++k)
        EXPECT_NEAR(record.alphas[fade_from + k], 1.0 - 0.07 * k, 1e-12) << k;
    EXPECT_TRUE(screen.isNull());
    EXPECT_TRUE(clock.isNull());
    EXPECT_EQ(record.hand_overs, 1);
    EXPECT_TRUE(record.window_gone_at_hand_over);
    // By the time the hand-over is called the window is no longer among the top-level widgets.
    EXPECT_FALSE(record.loading_title_seen_at_hand_over);
}

TEST_F(Loading, HiddenItsLoopsWaitButTheHandOverKeepsItsSchedule) {
    constexpr int SHOWN_MS = 500;
    run_for(SHOWN_MS);
    const long long logo = screen->logo_loop().tick_count();
    const long long ring = screen->ring_loop().tick_count();
    const long long spawner = screen->particles()->spawner().tick_count();
    screen->hide();
    QCoreApplication::processEvents();
    // Hiding only has an effect once the event is processed, and that is what pauses the clock.
    ASSERT_TRUE(clock->is_paused());

    int at = SHOWN_MS;
    // Stepped a millisecond at a time so `at` records the hand-over's moment; the tick counts are
    // checked only while the screen still exists.
    while (record.hand_overs == 0 && at < 10'000) {
        run_for(1);
        if (screen) {
            EXPECT_EQ(screen->logo_loop().tick_count(), logo);
            EXPECT_EQ(screen->ring_loop().tick_count(), ring);
            EXPECT_EQ(screen->particles()->spawner().tick_count(), spawner);
        }
        ++at;
    }
    // The bar's last step, the fade-out's delay and its fifteen steps: the
    // same moment as for a window that stays on screen.
    constexpr int SCHEDULE = 111 * BAR_INTERVAL_MS + FADE_OUT_DELAY_MS + 15 * FADE_OUT_INTERVAL_MS;
    EXPECT_EQ(record.hand_overs, 1);
    EXPECT_NEAR(static_cast<double>(at), SCHEDULE, BAR_INTERVAL_MS);
    EXPECT_TRUE(record.window_gone_at_hand_over);
}

TEST_F(Loading, LogoAndRingStandStillOnceTheFadeOutBegins) {
    run_to_bar_frame(112);
    run_until([&] { return !screen->running(); });
    // The ticks that were already due in the fade-out's own frame found the
    // flag cleared; from here on nothing moves.
    run_for(2 * static_cast<int>(clock->frame_interval()));
    const double pulse = screen->logo_pulse();
    const double ring_t = screen->ring_t();
    const double h = screen->canvas()->logo().text.h;
    const int glow = screen->canvas()->logo().glow_centre;
    const int a1 = screen->canvas()->ring().a1;
    const int a2 = screen->canvas()->ring().a2;
    const long long logo_ticks = screen->logo_loop().tick_count();
    const long long ring_ticks = screen->ring_loop().tick_count();
    EXPECT_FALSE(screen->logo_loop().is_armed());
    EXPECT_FALSE(screen->ring_loop().is_armed());
    // All three loops have stopped arming themselves, so nothing more is scheduled for them.
    EXPECT_FALSE(screen->particles()->spawner().is_armed());

    run_for(200);
    ASSERT_FALSE(screen.isNull()) << "still fading";
    EXPECT_EQ(screen->logo_pulse(), pulse);
    EXPECT_EQ(screen->ring_t(), ring_t);
    EXPECT_EQ(screen->canvas()->logo().text.h, h);
    EXPECT_EQ(screen->canvas()->logo().glow_centre, glow);
    EXPECT_EQ(screen->canvas()->ring().a1, a1);
    EXPECT_EQ(screen->canvas()->ring().a2, a2);
    EXPECT_EQ(screen->logo_loop().tick_count(), logo_ticks);
    EXPECT_EQ(screen->ring_loop().tick_count(), ring_ticks);
    // The last frames stay on the canvas.
    EXPECT_EQ(screen->canvas()->bar().fill, 320);
}

TEST_F(Loading, NoNewParticleOnceTheBarIsFullThoseRisingFinish) {
    const ui::ParticleLayer& layer = *screen->particles();
    run_to_bar_frame(100);
    ASSERT_FALSE(layer.particles().empty()) << "a 0.4 chance every 70 ms";
    run_to_bar_frame(112);
    // The next spawner tick sees the full bar and ends for good.
    run_for(ui::loading_screen_particles().spawn_interval_ms +
            static_cast<int>(clock->frame_interval()));
    EXPECT_FALSE(layer.spawner().is_armed());
    // Particles are keyed by address, so an address not recorded here counts as a particle born
    // later.
    std::map<const ui::ParticleLayer::Particle*, QPoint> rising;
    for (const auto& p : layer.particles()) rising[&p] = p.at;
    ASSERT_FALSE(rising.empty());

    run_for(200);
    int moved = 0;
    for (const auto& p : layer.particles()) {
        const auto it = rising.find(&p);
        ASSERT_NE(it, rising.end()) << "a particle was born after the bar was full";
        // A smaller y means higher on the canvas, so these particles moved upward.
        if (p.at.y() < it->second.y()) ++moved;
    }
    EXPECT_GT(moved, 0) << "those already rising go on rising";
}

TEST_F(Loading, ATickRepaintsOnlyWhatItChanged) {
    const QRect whole(0, 0, 500, 340);
    run_for(100);
    // The ring redraws its own square and nothing else.
    screen->_animate_ring();
    EXPECT_EQ(screen->canvas()->last_dirty().boundingRect(), QRect(250 - 36, 210 - 36, 72, 72));
    // The bar redraws around the head of its fill, and its texts when they change.
    screen->_animate_bar();
    const QRect bar = screen->canvas()->last_dirty().boundingRect();
    EXPECT_TRUE(QRect(90, 250, 321, 50).contains(bar)) << bar.x() << "," << bar.y();
    const QRegion track_part = screen->canvas()->last_dirty() & QRect(90, 255, 320, 3);
    // Within the track's row, only a span around the head is repainted: at most 19 px either side
    // plus a few pixels of margin.
    EXPECT_LE(track_part.boundingRect().width(), 2 * 19 + 4);
    // The logo redraws the glyphs whose colour changed and the moving glow,
    // not the whole row.
    screen->_animate_logo();
    const QRegion logo = screen->canvas()->last_dirty();
    EXPECT_FALSE(logo.isEmpty());
    // The first glyph, centred at x 94 on row 110, is not repainted by this logo tick.
    EXPECT_FALSE(logo.contains(QPoint(94, 110))) << "K is far from the highlight";
    EXPECT_LT(logo.boundingRect().width(), whole.width() / 2);
}

TEST_F(Loading, BackgroundAndBarPixels) {
    run_to_bar_frame(112);
    const QImage img = canvas_picture();
    const auto at = [&img](int x, int y) {
        // The grab is scaled by the device pixel ratio, so logical points are scaled to find their
        // pixel.
        const QColor c = img.pixelColor(QPoint(x, y) * img.devicePixelRatio());
        return ui::Rgb{c.red(), c.green(), c.blue()};
    };
    EXPECT_EQ(at(40, 20), ui::parse_hex("#0f1214"));  // a grid line
    EXPECT_EQ(at(1, 100), ui::ACCENT_DIM);            // outer border
    EXPECT_EQ(at(3, 100), ui::parse_hex("#101820"));  // inner border
    EXPECT_EQ(at(2, 100), ui::BG);
    EXPECT_EQ(at(495, 5), ui::ACCENT_DIM);             // the smallest corner disc
    EXPECT_EQ(at(470, 20), ui::parse_hex("#0e1820"));  // between r 35 and r 70
    EXPECT_EQ(at(5, 335), ui::ACCENT_DIM);             // the bottom-left corner too
    EXPECT_EQ(at(20, 20), ui::BG);                     // no glow at the top left
    EXPECT_EQ(at(200, 256), ui::ACCENT_DIM);           // the fill
    EXPECT_EQ(at(409, 256), ui::ACCENT_GLOW);          // the head glow, cut at 410
}

TEST(StartUpRun, LoadingScreenThenExactlyOneMainWindow) {
    ui::FrameClock::set_manual_by_default(true);
    test::RecordingRunner runner;
    // The facts source handed to the start is the one the main window's
    // System Info page asks.
    auto asked = std::make_shared<std::atomic<int>>(0);
    // The facts source counts its calls and throws, so nothing is really gathered but each request
    // is still seen.
    ui::FactsSource facts = [asked]() -> platform::Fact<platform::SystemFacts> {
        ++*asked;
        throw std::runtime_error("not gathered in tests");
    };
    {
        StartUp start(runner, facts, QSize(1366, 768));
        // While the loading window is up, closing windows must not end the program.
        EXPECT_FALSE(QApplication::quitOnLastWindowClosed())
            << "the loading window must not end the program";
        EXPECT_EQ(start.main_window(), nullptr);
        QPointer<ui::FrameClock> clock = &ui::FrameClock::of(start.loading());
        // At 2500 ms the loading screen is still fading or loading; by 3500 ms it has handed over
        // and its clock is gone.
        clock->advance(2500);
        EXPECT_EQ(start.main_window(), nullptr);
        EXPECT_TRUE(loading_window_listed());
        clock->advance(1000);
        EXPECT_TRUE(clock.isNull());

        ASSERT_NE(start.main_window(), nullptr);
        EXPECT_EQ(start.main_windows_opened(), 1);
        EXPECT_TRUE(start.main_window()->isVisible());
        EXPECT_TRUE(start.loading() == nullptr);
        EXPECT_FALSE(loading_window_listed());
        int main_windows = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<ui::KROOptimizer*>(w) != nullptr) ++main_windows;
        }
        EXPECT_EQ(main_windows, 1);
        // After the hand-over the normal quit-on-last-window rule is back.
        EXPECT_TRUE(QApplication::quitOnLastWindowClosed()) << "closing the main window ends it";

        start.main_window()->show_page(Page::sysinfo);
        auto* page = qobject_cast<ui::SysinfoPage*>(start.main_window()->content()->page());
        ASSERT_NE(page, nullptr);
        // Waiting for the page's gathering ensures the facts source has been asked before
        // counting.
        page->gathering().wait();
        EXPECT_EQ(asked->load(), 1);
    }
    // Runs deferred deletes so a main window released with deleteLater is really gone before the
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        EXPECT_EQ(qobject_cast<ui::KROOptimizer*>(w), nullptr)
            << "the main window outlived the start";
    }
}

// The main window built while the loading screen plays its last second:
// hidden until the hand-over, which shows that same window, and nothing of it
// moves meanwhile.
TEST(StartUpRun, TheMainWindowIsBuiltHiddenAheadAndShownAtTheHandOver) {
    ui::FrameClock::set_manual_by_default(true);
    test::RecordingRunner runner;
    const auto hidden_main_windows = [] {
        std::vector<ui::KROOptimizer*> found;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<ui::KROOptimizer*>(w)) found.push_back(main);
        }
        return found;
    };
    {
        StartUp start(runner, {}, QSize(1366, 768));
        QPointer<ui::FrameClock> clock = &ui::FrameClock::of(start.loading());
        // The main window is built PREPARE_AHEAD_MS before the hand-over.
        const int ahead = hand_over_ms() - LoadingScreen::PREPARE_AHEAD_MS;
        clock->advance(ahead - 1);
        EXPECT_TRUE(hidden_main_windows().empty());
        clock->advance(1);
        const std::vector<ui::KROOptimizer*> built = hidden_main_windows();
        ASSERT_EQ(built.size(), 1U);
        const QPointer<ui::KROOptimizer> prepared = built.front();
        EXPECT_FALSE(prepared->isVisible());
        // The window built ahead keeps its frame clock paused while hidden.
        EXPECT_TRUE(ui::FrameClock::of(prepared).is_paused());
        EXPECT_EQ(start.main_window(), nullptr);
        EXPECT_TRUE(loading_window_listed());

        // Half a second beyond the hand-over is enough for the loading screen to have gone.
        clock->advance(LoadingScreen::PREPARE_AHEAD_MS + 500);
        ASSERT_TRUE(clock.isNull());
        EXPECT_EQ(start.main_window(), prepared.data());
        EXPECT_TRUE(prepared->isVisible());
        // The window shown is the one built ahead; no second one was made.
        EXPECT_EQ(hidden_main_windows().size(), 1U);
        QCoreApplication::processEvents();
        // Once the show is processed, the main window's clock runs again.
        EXPECT_FALSE(ui::FrameClock::of(prepared).is_paused());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidgetList left = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](QWidget* w) {
        return qobject_cast<ui::KROOptimizer*>(w) != nullptr;
    }));
}

TEST(StartUpRun, AMainWindowThatCannotBeBuiltIsSaidAndEndsTheProgram) {
    ui::FrameClock::set_manual_by_default(true);
    test::RecordingRunner runner;
    QStringList said;
    std::vector<int> ended_with;
    StartUp::Hooks hooks;
    // Building the main window throws, to test the failure path.
    hooks.make_window = []() -> ui::KROOptimizer* { throw std::runtime_error("no screen left"); };
    hooks.report_failure = [&said](const QString& why) { said << why; };
    hooks.end_program = [&ended_with](int status) { ended_with.push_back(status); };
    StartUp start(runner, {}, QSize(1366, 768), {}, std::move(hooks));
    QPointer<ui::FrameClock> clock = &ui::FrameClock::of(start.loading());
    // 4000 ms is well past the hand-over, so the failed build has already happened.
    clock->advance(4000);

    EXPECT_TRUE(start.failed());
    EXPECT_EQ(start.main_window(), nullptr);
    EXPECT_EQ(start.loading(), nullptr);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().contains("no screen left")) << said.front().toStdString();
    ASSERT_EQ(ended_with.size(), 1u);
    // The program is asked to end once, with a non-zero status.
    EXPECT_NE(ended_with.front(), 0);
}

// On the wall clock, as the program runs: the loading window has gone, and
// with it everything it drew with, before the main window is first shown.
TEST(StartUpRun, OnTheRealClockTheLoadingWindowIsGoneBeforeTheMainWindowShows) {
    ui::FrameClock::set_manual_by_default(false);
    test::RecordingRunner runner;
    struct AtShow : QObject {
        bool shown = false;
        bool loading_gone = false;
        bool loading_listed = true;
        StartUp* start = nullptr;
        // Records, at the first Show of a main window, whether the loading window was still there;
        // returning false lets the event through unchanged.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show && !shown &&
                qobject_cast<ui::KROOptimizer*>(watched) != nullptr) {
                shown = true;
                loading_gone = start->loading() == nullptr;
                loading_listed = loading_window_listed();
            }
            return false;
        }
    } at_show;
    qApp->installEventFilter(&at_show);
    {
        StartUp start(runner, {}, QSize(1366, 768));
        at_show.start = &start;
        QEventLoop loop;
        QTimer poll;
        // Polls every 50 ms and leaves the loop once a main window exists; the ten-second single
        // shot ends the loop if none appears.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (start.main_window() != nullptr) loop.quit();
        });
        poll.start(50);
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);  // a stuck start fails below
        loop.exec();

        EXPECT_TRUE(at_show.shown);
        EXPECT_TRUE(at_show.loading_gone);
        EXPECT_FALSE(at_show.loading_listed);
        EXPECT_EQ(start.main_windows_opened(), 1);
    }
    // Removed before at_show, a local, goes out of scope.
    qApp->removeEventFilter(&at_show);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::FrameClock::set_manual_by_default(true);
}

}  // namespace
}  // namespace kro::app
