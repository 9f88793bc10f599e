/*
 * Checks the pure step functions behind an option card's motion: the toggle spring, the knob's
 * pixel position, the accent bar's width, the text glow rise and fall, and the title and
 * description colours at each glow level. Each step is called by hand in a loop, so step counts
 * and end values are exact and no clock is involved.
 */
#include <gtest/gtest.h>

#include "ui/pages/card_motion.h"

namespace kro::ui {
namespace {

// Counts calls of step, including the last call, the one that returns false, so a step that is
// already done yields 1. The loop stops past 1000 so a motion that never settles fails the count
// instead of hanging.
template <typename Step>
int steps_until_done(Step step) {
    int n = 1;
    while (step()) {
        ++n;
        if (n > 1000) break;
    }
    return n;
}

TEST(Spring, AMotionFromRestTakesTwentyNineStepsAndEndsAtRestOnTarget) {
    for (double target : {1.0, 0.0}) {
        // Starts at rest at the opposite end from the target.
        ToggleState s{target == 1.0, 1.0 - target, 0.0};
        EXPECT_EQ(steps_until_done([&] { return spring_step(s, target); }), 29) << target;
        EXPECT_EQ(s.pos, target);
        EXPECT_EQ(s.vel, 0.0);
    }
}

TEST(Spring, OvershootNeverMovesTheKnobPastItsEnds) {
    ToggleState s;
    int max_x = 0;
    while (spring_step(s, 1.0)) max_x = std::max(max_x, knob_x(s.pos));
    // The spring overshoots past 1.0, but knob_x clamps, so the largest x seen is the on end's 27.
    EXPECT_EQ(max_x, 27);
    EXPECT_GT(s.pos, 0.99);
}

TEST(Spring, ANewTargetContinuesFromTheCurrentMotion) {
    ToggleState s;
    for (int i = 0; i < 5; ++i) spring_step(s, 1.0);
    const double vel_before = s.vel;
    ASSERT_GT(vel_before, 0.0);
    spring_step(s, 0.0);
    EXPECT_GT(s.pos, 0.0);
    EXPECT_LT(s.vel, vel_before) << "the pull reverses but the momentum carries on";
    while (spring_step(s, 0.0)) {
    }
    EXPECT_EQ(s.pos, 0.0);
}

TEST(Knob, XIsThreePlusTheTruncatedOffset) {
    // The cases fit x = 3 + pos·24, truncated and clamped to 3..27: 0.999 gives 3 + 23.976, which
    // truncates to 26, and 1.02 clamps to 27.
    const std::pair<double, int> cases[] = {{0.0, 3},    {1.0, 27},  {0.5, 15},
                                            {0.999, 26}, {1.02, 27}, {-0.02, 3}};
    for (auto [pos, x] : cases) EXPECT_EQ(knob_x(pos), x) << pos;
}

TEST(Bar, ApproachTakesTenStepsThenSnaps) {
    for (auto [from, to] : {std::pair{3.0, 5.0}, std::pair{5.0, 3.0}}) {
        BarState b{from, to};
        int moving = 0;
        while (bar_step(b)) ++moving;
        EXPECT_EQ(moving, 10);
        EXPECT_EQ(b.w, to);
    }
    BarState b{5.0, 5.0};
    EXPECT_FALSE(bar_step(b));
}

TEST(Glow, RisesInEightStepsAndFallsInSeven) {
    double t = 0.0;
    EXPECT_EQ(steps_until_done([&] { return glow_step(t); }), 8);
    EXPECT_EQ(t, 1.0);
    EXPECT_EQ(steps_until_done([&] { return dim_step(t); }), 7);
    EXPECT_EQ(t, 0.0);
}

TEST(Glow, TextColoursRunFromTheLabelsStartColoursToTheirBrightest) {
    EXPECT_EQ(colour_hex(title_colour(0.0)), "#d8d8e8");
    EXPECT_EQ(colour_hex(title_colour(1.0)), "#ffffff");
    EXPECT_EQ(colour_hex(description_colour(0.0)), "#3a3a4a");
    EXPECT_EQ(colour_hex(description_colour(1.0)), "#6a6a7a");
    EXPECT_EQ(colour_hex(title_colour(0.5)), "#ebebf3");  // 235.5 → 235, 243.5 → 243
}

}  // namespace
}  // namespace kro::ui
