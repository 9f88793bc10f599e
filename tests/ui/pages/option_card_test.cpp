/*
 * Drives an OptionCard through its widget surface against a UiModel built on a recording runner:
 * presses on the toggle, hover enter and leave, and cards remembered from an earlier visit. No
 * clock runs the animations here; each test fires the card's spring, bar, glow or dim loop by hand
 * and counts the ticks, so the assertions check both the look right after an event and where each
 * motion ends. Selections show up in the model's change set, and each countsChanged signal bumps
 * refreshes.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "changes/tweak_table.h"
#include "recording_runner.h"
#include "ui/model/ui_model.h"
#include "ui/pages/option_card.h"
#include "ui/toolkit/frame_clock.h"

namespace kro::ui {
namespace {

// Runs an animation's armed ticks until it ends; returns how many ran.
int drain(Animation& loop) {
    int n = 0;
    while (loop.fire()) {
        // The cap keeps a loop that never disarms from hanging the test.
        if (++n > 1000) break;
    }
    return n;
}

// Each test gets a fresh model, so pending changes and remembered states never carry over between
// tests; cards are children of content and go away with the fixture.
class OptionCardTest : public testing::Test {
  protected:
    test::RecordingRunner runner;
    UiModel model{runner};
    // A live reference into the model's change set, read after each action to see pending changes
    // and remembered states.
    const ChangeSet& changes = model.changes();
    int refreshes = 0;
    QWidget content;

    OptionCardTest() {
        // The layout takes content as its parent, which lets card() reach it through
        // content.layout().
        new QVBoxLayout(&content);
        QObject::connect(&model, &UiModel::countsChanged, [this] { ++refreshes; });
    }

    // Remembers a card's state as an earlier visit of its page would have.
    void remember_on(ActionRef command, const char* title) {
        // apply() commits the switch, so a card built afterwards finds the state already
        // remembered and reads it when it is constructed.
        model.switch_card(command, title, true);
        model.apply();
    }

    OptionCard* card(const char* title = "Konumu Kapat",
                     ActionRef command = find_action("disable_location")) {
        // A null command is allowed; such a card is keyed by its title.
        auto* c = new OptionCard(&content, model, QString::fromUtf8(title), "Konum takibini kapat",
                                 command);
        content.layout()->addWidget(c);
        return c;
    }

    static void send(QWidget* w, QEvent::Type type) {
        QEvent e(type);
        QCoreApplication::sendEvent(w, &e);
    }
};

TEST_F(OptionCardTest, StartsOffWithTheIdleLook) {
    OptionCard* c = card();
    EXPECT_FALSE(c->state().on);
    EXPECT_EQ(c->toggle()->drawn().pos, 0.0);
    EXPECT_EQ(c->border_colour(), SEP_COLOR);
    // Idle width is 3; a selected or hovered card aims for 5.
    EXPECT_EQ(c->accent_bar()->drawn_width(), 3.0);
    EXPECT_EQ(c->accent_bar()->drawn_colour(), CARD_BG);
    EXPECT_EQ(c->title_label()->palette().color(QPalette::WindowText), QColor("#d8d8e8"));
    EXPECT_EQ(c->description_label()->palette().color(QPalette::WindowText), QColor("#3a3a4a"));
}

TEST_F(OptionCardTest, ARememberedCardIsOnAtOnceAndItsBarFollowsAfterFiftyMs) {
    remember_on(find_action("disable_location"), "Konumu Kapat");
    OptionCard* c = card();
    EXPECT_TRUE(c->toggle()->drawn().on);
    EXPECT_EQ(c->toggle()->drawn().pos, 1.0);
    EXPECT_EQ(c->border_colour(), ACCENT_DIM);
    // The toggle is drawn on at once, but the bar's new look waits for the bar loop's first tick.
    EXPECT_EQ(c->accent_bar()->drawn_colour(), CARD_BG)
        << "the bar keeps the idle look until the redraw";
    ASSERT_TRUE(c->bar_loop().is_armed());
    // The bar redraw is armed with a 50 ms delay, and one tick moves it straight to ACCENT at
    // width 5, after which the loop disarms.
    EXPECT_EQ(c->bar_loop().last_delay(), 50);
    c->bar_loop().fire();
    EXPECT_EQ(c->accent_bar()->drawn_colour(), ACCENT);
    EXPECT_EQ(c->accent_bar()->drawn_width(), 5.0);
    EXPECT_FALSE(c->bar_loop().is_armed());
    EXPECT_EQ(changes.pending_count(), 0u) << "rendering never selects";
}

TEST_F(OptionCardTest, APressOnTheToggleSelectsAndRefreshes) {
    OptionCard* c = card();
    // (26, 14) falls inside the toggle canvas, which spans (0, 0) to (51, 27).
    QTest::mousePress(c->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
    EXPECT_TRUE(c->state().on);
    EXPECT_TRUE(changes.remembered_state("disable_location"));
    ASSERT_EQ(changes.pending_count(), 1u);
    EXPECT_EQ(changes.pending_changes()[0].desc, "Konumu Kapat");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(c->border_colour(), ACCENT_DIM);
    EXPECT_EQ(c->bar_colour(), ACCENT);
    EXPECT_EQ(c->bar().tgt, 5.0);
    // The first spring step ran inside the press; 28 more bring the knob home.
    EXPECT_GT(c->toggle()->drawn().pos, 0.0);
    // 28 more ticks after the step run inside the press make the same 29 steps that the spring
    // test counts from rest.
    EXPECT_EQ(drain(c->spring_loop()), 28);
    EXPECT_EQ(c->toggle()->drawn().pos, 1.0);
    // The bar moves 3 to 5 in 10 ticks, matching the bar test.
    EXPECT_EQ(drain(c->bar_loop()), 10);
    EXPECT_EQ(c->accent_bar()->drawn_width(), 5.0);

    // A second press removes the pending change instead of adding an opposite one, so the count
    // falls back to 0.
    QTest::mousePress(c->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
    EXPECT_FALSE(c->state().on);
    EXPECT_EQ(changes.pending_count(), 0u);
    EXPECT_FALSE(changes.remembered_state("disable_location"));
    EXPECT_EQ(c->border_colour(), SEP_COLOR);
    EXPECT_EQ(c->bar_colour(), CARD_BG);
    EXPECT_EQ(c->bar().tgt, 3.0);
}

TEST_F(OptionCardTest, TheWholeToggleCanvasSwitchesAndNothingElseDoes) {
    OptionCard* c = card();
    content.resize(800, 120);
    content.show();
    // Every corner of the 52 by 28 canvas must flip the state; each press is checked against the
    // state just before it.
    for (QPoint corner : {QPoint(0, 0), QPoint(51, 27), QPoint(0, 27), QPoint(51, 0)}) {
        const bool before = c->state().on;
        QTest::mousePress(c->toggle(), Qt::LeftButton, {}, corner);
        EXPECT_NE(c->state().on, before) << corner.x() << "," << corner.y();
    }
    const bool before = c->state().on;
    QTest::mousePress(c->title_label(), Qt::LeftButton);
    QTest::mousePress(c->description_label(), Qt::LeftButton);
    // (2, 2) is on the card frame, outside the toggle.
    QTest::mousePress(c->card_frame(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(c->state().on, before);
}

TEST_F(OptionCardTest, TwoQuickClicksMakeOneContinuousMotionToTheFinalSide) {
    OptionCard* c = card();
    // toggle_click takes the same path as a press without sending a mouse event.
    c->toggle_click();
    for (int i = 0; i < 4; ++i) c->spring_loop().fire();
    const double mid = c->toggle()->drawn().pos;
    ASSERT_GT(mid, 0.1);
    // Reverses the target after five spring steps in total, while the knob is still moving toward
    // on.
    c->toggle_click();
    // The second motion goes on from where the knob was, not from an end.
    EXPECT_GT(c->toggle()->drawn().pos, 0.05);
    drain(c->spring_loop());
    EXPECT_FALSE(c->state().on);
    EXPECT_EQ(c->toggle()->drawn().pos, 0.0);
    EXPECT_EQ(c->state().vel, 0.0);
}

TEST_F(OptionCardTest, HoverTintsTheCardAndGlowsTheTexts) {
    OptionCard* c = card();
    send(c->card_frame(), QEvent::Enter);
    EXPECT_EQ(c->border_colour(), CARD_BORDER_HOVER);
    EXPECT_EQ(c->background(), CARD_HOVER);
    EXPECT_EQ(c->bar_colour(), ACCENT_DIM);
    EXPECT_EQ(c->bar().tgt, 5.0);
    // One glow step runs inside Enter and reaches 0.13; seven more ticks reach 1.0, which is eight
    // steps, as in the glow test.
    EXPECT_NEAR(c->glow_level(), 0.13, 1e-9);
    EXPECT_EQ(drain(c->glow_loop()), 7);
    EXPECT_EQ(c->glow_level(), 1.0);
    EXPECT_EQ(c->title_label()->palette().color(QPalette::WindowText), QColor("#ffffff"));
    // 106, 106, 122 is #6a6a7a, the description's brightest colour.
    EXPECT_EQ(c->description_label()->palette().color(QPalette::WindowText), QColor(106, 106, 122));

    send(c->card_frame(), QEvent::Leave);
    EXPECT_EQ(c->border_colour(), SEP_COLOR);
    EXPECT_EQ(c->background(), CARD_BG);
    EXPECT_EQ(c->bar_colour(), CARD_BG);
    // Leave runs the first dim step itself, so six ticks remain of the seven.
    EXPECT_EQ(drain(c->dim_loop()), 6);
    EXPECT_EQ(c->glow_level(), 0.0);
    EXPECT_EQ(c->title_label()->palette().color(QPalette::WindowText), QColor("#d8d8e8"));
}

TEST_F(OptionCardTest, HoverOverAnOnCardKeepsItsBar) {
    remember_on(find_action("disable_location"), "Konumu Kapat");
    OptionCard* c = card();
    send(c->card_frame(), QEvent::Enter);
    EXPECT_EQ(c->border_colour(), STEEL);
    EXPECT_EQ(c->background(), CARD_HOVER_ON);
    EXPECT_EQ(c->bar_colour(), ACCENT);
    // Switching off under the pointer: border and bar take the idle look, the tint stays.
    c->toggle_click();
    EXPECT_EQ(c->border_colour(), SEP_COLOR);
    EXPECT_EQ(c->bar_colour(), CARD_BG);
    EXPECT_EQ(c->background(), CARD_HOVER_ON);
    send(c->card_frame(), QEvent::Leave);
    EXPECT_EQ(c->background(), CARD_BG);
}

TEST_F(OptionCardTest, LeavingWhileTheGlowRisesStopsTheRiseAtOnce) {
    OptionCard* c = card();
    send(c->card_frame(), QEvent::Enter);
    c->glow_loop().fire();
    c->glow_loop().fire();
    // Three rise steps of 0.13 (one on Enter, two fired) give 0.39; the dim step on Leave takes
    // off 0.15, leaving 0.24.
    EXPECT_NEAR(c->glow_level(), 0.39, 1e-9);
    send(c->card_frame(), QEvent::Leave);
    EXPECT_NEAR(c->glow_level(), 0.24, 1e-9) << "the dim step runs at once";
    c->glow_loop().fire();  // the pending rise finds the pointer gone
    EXPECT_NEAR(c->glow_level(), 0.24, 1e-9);
    EXPECT_FALSE(c->glow_loop().is_armed());
}

TEST_F(OptionCardTest, ACardWithoutAnActionIsKeyedByItsTitle) {
    // Passing nullptr for the command makes the title the key.
    OptionCard* c = card("Custom", nullptr);
    EXPECT_EQ(c->cmd_key(), "Custom");
    c->toggle_click();
    EXPECT_TRUE(changes.remembered_state("Custom"));
    ASSERT_EQ(changes.pending_count(), 1u);
    // The pending change for such a card carries no function.
    EXPECT_EQ(changes.pending_changes()[0].func, nullptr);
}

TEST_F(OptionCardTest, DestroyingACardMidMotionEndsItsLoops) {
    OptionCard* c = card();
    c->toggle_click();
    send(c->card_frame(), QEvent::Enter);
    FrameClock& clock = FrameClock::of(&content);
    // toggle_click arms the spring and bar loops and Enter arms the glow loop, so the card holds
    // at least three armed loops.
    const int armed = clock.armed_count();
    ASSERT_GE(armed, 3);
    delete c;
    // Deleting the card disarms exactly its three loops and leaves any others on the shared clock
    // armed.
    EXPECT_EQ(clock.armed_count(), armed - 3);
    clock.advance(1000);  // nothing of the card is left to tick
}

}  // namespace
}  // namespace kro::ui
