/*
 * Checks that a window opened with Motion::less keeps its loops still while everything else still
 * works. SetUp opens the window and steps its frame clock past the particle delay. Each test then
 * advances that same clock and looks at which things ticked, that every sweep rests at phase zero
 * yet is still drawn, and that a card's switch, accent bar and hover glow jump straight to their
 * end values without arming an animation or taking a frame.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QTest>
#include <QTime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "recording_runner.h"
#include "tick_log.h"
#include "ui/pages/option_card.h"
#include "ui/pages/page_header.h"
#include "ui/style/palette.h"
#include "ui/style/sweep.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/toolkit/particle_layer.h"
#include "ui/window/frame/content_area.h"
#include "ui/window/kro_optimizer.h"
#include "ui/window/sidebar/sidebar.h"
#include "ui/window/sidebar/sidebar_footer.h"
#include "ui/window/sidebar/sidebar_logo.h"
#include "ui/window/sidebar/system_meters.h"
#include "ui/window/title_bar/title_bar.h"
#include "ui/window/title_bar/title_canvas.h"
#include "ui/window/title_bar/title_instance.h"

namespace kro::ui {
namespace {

using test::TickLog;

// Fixture shared by the tests below; each test starts with the particle layer already created.
class StillMainWindow : public test::MainWindowFixture<> {
  protected:
    void SetUp() override {
        test::WindowOptions options;
        options.motion = Motion::less;
        window = open_window(std::move(options));
        // Past the delayed set-up: the particle layer exists from here on.
        clock().advance(KROOptimizer::PARTICLES_DELAY_MS);
    }

    FrameClock& clock() const { return window->frame_clock(); }
    QWidget* page() const { return window->content()->page(); }

    // Set from open_window in SetUp; every widget under test is reached through it.
    KROOptimizer* window = nullptr;
};

// The local time is pinned to 07:07:30 so the label text is known. The TickLog is created after
// that, so only the ten seconds of clock advance are recorded: at least nine clock ticks and two
// meter ticks, and nothing else.
TEST_F(StillMainWindow, OnlyTheClockAndTheMetersTickAndBothStillKeepTime) {
    TitleBar* bar = window->title_bar();
    bar->set_local_time([] { return QTime(7, 7, 30); });
    TickLog log;
    clock().advance(10'000);

    // A multiset so count() gives how often each name ticked; any other name fails with that name
    // printed.
    std::multiset<std::string> ran(log.names.begin(), log.names.end());
    for (const std::string& name : ran) {
        EXPECT_TRUE(name == "clock" || name == "sidebar_meters") << name << " ticked";
    }
    EXPECT_GE(ran.count("clock"), 9u);
    EXPECT_GE(ran.count("sidebar_meters"), 2u);
    EXPECT_EQ(bar->clock_label()->text(), QStringLiteral("07:07"));
    // The CPU label has left its "--%" text, so the meters really read a value.
    EXPECT_NE(window->sidebar()->meters()->cpu_label()->text(), QStringLiteral("--%"));

    // The layer exists after the delay, but its spawner has never ticked and no particle was made.
    ASSERT_NE(window->particles(), nullptr);
    EXPECT_TRUE(window->particles()->particles().empty());
    EXPECT_EQ(window->particles()->spawner().tick_count(), 0);
}

TEST_F(StillMainWindow, EverySweepShowsItsFrameAtPhaseZeroAndNeverMoves) {
    clock().advance(5000);
    TitleCanvas* title = window->title_bar()->title_canvas();
    SidebarLogo* logo = window->sidebar()->logo();
    SidebarFooter* footer = window->sidebar()->footer();
    auto* header = page()->findChild<HeaderTitle*>();
    auto* separator = page()->findChild<HeaderSeparator*>();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(separator, nullptr);

    // Pairs a name for SCOPED_TRACE with the widget's animation, held by reference, and the phase
    // the widget draws with.
    struct Loop {
        const char* what;
        const Animation& loop;
        double phase;
    };
    for (const Loop& l : std::vector<Loop>{{"title", title->loop(), title->title_pulse()},
                                           {"logo", logo->loop(), logo->phase()},
                                           {"footer", footer->loop(), footer->phase()},
                                           {"header", header->loop(), header->phase()},
                                           {"separator", separator->loop(), separator->phase()}}) {
        SCOPED_TRACE(l.what);
        EXPECT_EQ(l.loop.tick_count(), 0);
        EXPECT_TRUE(l.loop.resting());
        EXPECT_EQ(l.phase, 0.0);
    }

    // Phase 0 puts each highlight halfway along its sweep, and it is drawn.
    SweepFrame at_rest;
    // Reference frame built directly from the title text at sweep fraction 0; only its height is
    // compared with the title's frame.
    compute_sweep_frame(title_text(), sweep_fraction(0), at_rest);
    ASSERT_FALSE(title->frame().glyphs.empty());
    EXPECT_EQ(title->frame().h, at_rest.h);
    EXPECT_FALSE(title->glow().empty());
    EXPECT_FALSE(logo->frame().glyphs.empty());
    EXPECT_FALSE(footer->frame().glyphs.empty());
    EXPECT_FALSE(header->frame().glyphs.empty());
    EXPECT_FALSE(separator->pieces().empty()) << "the band is drawn once laid out";

    // The title as painted: the same pixels a second later.
    const QImage before = title->grab().toImage();
    // A second of clock time must leave the painted title identical, pixel for pixel.
    clock().advance(1000);
    EXPECT_EQ(title->grab().toImage(), before);
}

// Press, enter and leave are each checked right after the event, with no clock advance in between.
// The values are final at once: switched on, the knob is at 1.0 and the bar is 5 wide in ACCENT;
// switched off, they are 0.0 and 3. The frame count taken first must not have moved.
TEST_F(StillMainWindow, ACardSwitchesAndGlowsAtOnceWithNoFrame) {
    auto* card = page()->findChild<OptionCard*>();
    ASSERT_NE(card, nullptr);
    const long long frames = clock().frame_count();

    QTest::mousePress(card->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
    EXPECT_TRUE(card->state().on);
    EXPECT_EQ(card->toggle()->drawn().pos, 1.0);
    EXPECT_EQ(card->accent_bar()->drawn_width(), 5.0);
    EXPECT_EQ(card->accent_bar()->drawn_colour(), ACCENT);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(card->card_frame(), &enter);
    EXPECT_EQ(card->glow_level(), 1.0);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card->card_frame(), &leave);
    EXPECT_EQ(card->glow_level(), 0.0);

    QTest::mousePress(card->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
    EXPECT_FALSE(card->state().on);
    EXPECT_EQ(card->toggle()->drawn().pos, 0.0);
    EXPECT_EQ(card->accent_bar()->drawn_width(), 3.0);

    // None of the card's four loops was armed by either switch.
    for (Animation* a :
         {&card->spring_loop(), &card->bar_loop(), &card->glow_loop(), &card->dim_loop()}) {
        EXPECT_FALSE(a->is_armed()) << a->name();
    }
    EXPECT_EQ(clock().frame_count(), frames) << "the switch took no frame";
}

}  // namespace
}  // namespace kro::ui
