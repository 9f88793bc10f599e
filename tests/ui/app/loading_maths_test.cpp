/*
 * Checks the loading screen's pure maths directly, with no window: centring, the fade steps, the
 * logo's sweep and glow line, the ring's angles and tip, and the bar's progress, percentage text,
 * status dots and glow pieces. Each test feeds a function chosen inputs and compares exact pixel
 * coordinates, colours, step counts or alphas. progress_after rebuilds the bar's progress by
 * repeating bar_progress_next from zero, as the running loop does. Expected values therefore carry
 * the same floating-point rounding as the screen's own sum.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/loading_maths.h"

namespace kro::app {
namespace {

constexpr double pi = std::numbers::pi;

// The bar's progress after `frames` frames, accumulated the way the loop does.
double progress_after(int frames) {
    double p = 0;
    // Summed step by step rather than computed in closed form, so the test sees the same rounding
    // the loop produces.
    for (int i = 0; i < frames; ++i) p = bar_progress_next(p);
    return p;
}

TEST(LoadingPosition, CentresByFloorDivisionAlsoOnSmallScreens) {
    struct Case {
        QSize screen;
        QPoint at;
    };
    // The 500 by 340 window is centred with floor division: (1920 - 500) / 2 = 710, (1365 - 500) /
    // 2 = 432.5 gives 432, a 400-wide screen gives -50, and (499 - 500) / 2 = -0.5 gives -1 where
    // truncation would give 0.
    for (const Case& c : {Case{{1920, 1080}, {710, 370}}, Case{{1366, 768}, {433, 214}},
                          Case{{1365, 767}, {432, 213}}, Case{{400, 300}, {-50, -20}},
                          Case{{499, 339}, {-1, -1}}}) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height());
        EXPECT_EQ(loading_position(c.screen), c.at);
    }
}

TEST(LoadingFades, FadeInTakesFifteenStepsBelowOneThenShowsOne) {
    std::vector<double> shown;
    std::optional<double> a = 0.0;
    // Runs until fade_in_step stops offering a next alpha; the size assertion ends a fade that
    // never finishes.
    while (a) {
        const FadeStep step = fade_in_step(*a);
        shown.push_back(step.alpha);
        a = step.next;
        ASSERT_LT(shown.size(), 100u);
    }
    // Sixteen shown alphas: 0.00, 0.07, ..., 0.98 from fifteen steps, then a final 1.0.
    ASSERT_EQ(shown.size(), 16u);
    for (int k = 0; k < 15; ++k) EXPECT_NEAR(shown[k], 0.07 * k, 1e-12) << k;
    EXPECT_EQ(shown.back(), 1.0);
}

TEST(LoadingFades, FadeOutTakesFifteenStepsThenAsksForTheWindowToGo) {
    std::vector<double> shown;
    double a = 1.0;
    // fade_out_step returns nothing once the alpha has reached zero or below, which ends the loop.
    while (const std::optional<FadeStep> step = fade_out_step(a)) {
        shown.push_back(step->alpha);
        a = *step->next;
        ASSERT_LT(shown.size(), 100u);
    }
    ASSERT_EQ(shown.size(), 15u);
    for (int k = 0; k < 15; ++k) EXPECT_NEAR(shown[k], 1.0 - 0.07 * k, 1e-12) << k;
    // After the fifteenth step, 1.0 - 15 * 0.07 is just below zero, and that is what stops it.
    EXPECT_LE(a, 0.0);
    // A step that overshoots below zero never hands the window a negative alpha.
    EXPECT_EQ(fade_out_step(0.0), std::nullopt);
    // Any positive alpha, however small, is still shown unchanged.
    EXPECT_EQ(fade_out_step(1e-9)->alpha, 1e-9);
}

TEST(LoadingLogo, ThirteenGlyphsCentredFrom94To406WithShadowsAndUnderlays) {
    const std::vector<int> centres = ui::glyph_centres(logo_text());
    ASSERT_EQ(centres.size(), 13u);
    // Thirteen centres 26 px apart, from 94 up to 94 + 12 * 26 = 406.
    for (std::size_t i = 0; i < centres.size(); ++i)
        EXPECT_EQ(centres[i], 94 + 26 * static_cast<int>(i));

    LogoFrame f;
    compute_logo_frame(LOGO_PHASE_STEP, f);
    // s runs from 0 to 1 with the sine, so the highlight h sweeps 81 to 419.
    const double s = (std::sin(LOGO_PHASE_STEP) + 1) / 2;
    EXPECT_DOUBLE_EQ(f.text.h, 81 + s * 338);
    EXPECT_EQ(f.text.shadow_mode, ui::ShadowMode::under_every);
    int lit = 0;
    for (const ui::SweepGlyph& g : f.text.glyphs) {
        SCOPED_TRACE(g.cx);
        EXPECT_EQ(g.y, 110);
        EXPECT_TRUE(g.has_shadow);
        EXPECT_EQ(g.shadow_x, g.cx + 2);
        EXPECT_EQ(g.shadow_y, 112);
        EXPECT_EQ(g.shadow_colour, ui::parse_hex("#050505"));
        const double d = std::abs(g.cx - f.text.h);
        // Glyphs within 45 px of the highlight brighten linearly: at d = 0, b = 1 gives (134, 224,
        // 255), where the blue 226 + 29 is capped at 255.
        if (d < 45) {
            ++lit;
            const double b = 1 - d / 45;
            EXPECT_EQ(g.colour,
                      (ui::Rgb{static_cast<int>(74 + 60 * b), static_cast<int>(144 + 80 * b),
                               std::min(255, static_cast<int>(226 + 29 * b))}));
            EXPECT_EQ(g.underlay, ui::ACCENT_DIM);
        } else {
            EXPECT_EQ(g.colour, ui::parse_hex("#1a2a3a"));
            EXPECT_EQ(g.underlay, std::nullopt);
        }
    }
    // Near the middle at the first frame: P, T and I are lit.
    EXPECT_EQ(lit, 3);
}

TEST(LoadingLogo, GlowLineSweepsTheExtendedSpanAndIsCutAtItsEnds) {
    struct Case {
        double pulse;
        int centre;
    };
    // s = 1 at π/2 and 0 at 3π/2: the centre reaches both ends of 71..429.
    for (const Case& c : {Case{pi / 2, 429}, Case{3 * pi / 2, 71}, Case{0.5, 335}}) {
        SCOPED_TRACE(c.pulse);
        LogoFrame f;
        compute_logo_frame(c.pulse, f);
        // For pulse 0.5, sin gives about 0.479, so s is about 0.740 and 71 + 0.740 * 358 truncates
        // to 335.
        const int expected = static_cast<int>(71 + (std::sin(c.pulse) + 1) / 2 * 358);
        EXPECT_EQ(f.glow_centre, expected);
        EXPECT_NEAR(f.glow_centre, c.centre, 1);
        ASSERT_EQ(f.glow.size(), 5u);
        // The first piece is the dim line over the whole 71 to 429 span, one pixel high.
        EXPECT_EQ(f.glow[0], (ui::GlowPiece{71, 429, 130, 131, ui::parse_hex("#101820")}));
        const int radii[] = {30, 15, 5, 2};
        for (int i = 0; i < 4; ++i) {
            // Four narrower pieces of radius 30, 15, 5 and 2 stack around the centre, each clipped
            // to the span's ends.
            EXPECT_EQ(f.glow[i + 1].x1, std::max(71, f.glow_centre - radii[i]));
            EXPECT_EQ(f.glow[i + 1].x2, std::min(429, f.glow_centre + radii[i]));
            EXPECT_EQ(f.glow[i + 1].y1, 130);
        }
        EXPECT_EQ(f.glow[4].colour, ui::WHITE);
    }
}

TEST(LoadingRing, FirstTickShowsThreeAnd358) {
    // The angles after one phase step from zero.
    const RingFrame f = ring_frame(RING_PHASE_STEP);
    EXPECT_EQ(f.a1, 3);
    EXPECT_EQ(f.a2, 358);
}

TEST(LoadingRing, AnglesStayInRangeAndTurnOppositeWays) {
    double t = 0;
    RingFrame before = ring_frame(t);
    for (int tick = 1; tick <= 400; ++tick) {
        t += RING_PHASE_STEP;
        const RingFrame f = ring_frame(t);
        ASSERT_GE(f.a1, 0);
        ASSERT_LT(f.a1, 360);
        ASSERT_GE(f.a2, 0);
        ASSERT_LT(f.a2, 360);
        // Counter-clockwise about 3.4 degrees, clockwise about 2.3 degrees a tick.
        EXPECT_NEAR(std::fmod(f.a1 - before.a1 + 360, 360), 3.438, 1.0) << tick;
        EXPECT_NEAR(std::fmod(before.a2 - f.a2 + 360, 360), 2.292, 1.0) << tick;
        before = f;
    }
}

TEST(LoadingRing, TipSitsOnTheOuterRadiusAtTheEndOfTheArc) {
    struct Case {
        double t;
        QPointF tip;  // a1 + 220 = 360 puts it at 3 o'clock, 270 at 6 o'clock
    };
    for (const Case& c : {Case{2.45, {278, 210}}, Case{0.875, {250, 238}}}) {
        const RingFrame f = ring_frame(c.t);
        EXPECT_NEAR(f.tip.x(), c.tip.x(), 1e-9);
        EXPECT_NEAR(f.tip.y(), c.tip.y(), 1e-9);
    }
}

TEST(LoadingBar, ShownPercentIsTheWholePartOfTheAccumulatedSum) {
    struct Case {
        int frame;
        int shown;
    };
    // Frame 1 still shows 0 and frame 112 shows 100; the shown value is truncated, never rounded.
    for (const Case& c : {Case{1, 0}, Case{10, 9}, Case{30, 26}, Case{111, 99}, Case{112, 100}}) {
        SCOPED_TRACE(c.frame);
        const double p = progress_after(c.frame);
        EXPECT_EQ(shown_percent(p), c.shown);
        // The label is the shown whole number followed by a percent sign.
        EXPECT_EQ(percent_text(shown_percent(p)), QString::number(c.shown) + QStringLiteral("%"));
    }
    // Frame 111 is still below 100; frame 112 crosses it and stays there.
    EXPECT_LT(progress_after(111), 100);
    EXPECT_GE(progress_after(112), 100);
    // Once at or above 100 the progress no longer changes.
    EXPECT_EQ(bar_progress_next(progress_after(112)), progress_after(112));
}

TEST(LoadingBar, StatusDotsByShownPercentage) {
    struct Band {
        int from;
        int to;
        int dots;
    };
    // Dots cycle with each band of eight shown percent, as (shown / 8) % 4: 40 is band 5 and gets
    // 1 dot, 96 is band 12 and gets none, and 100 gets none.
    for (const Band& b : {Band{0, 7, 0}, Band{8, 15, 1}, Band{16, 23, 2}, Band{24, 31, 3},
                          Band{32, 39, 0}, Band{40, 47, 1}, Band{96, 99, 0}, Band{100, 100, 0}}) {
        for (int shown = b.from; shown <= b.to; ++shown) {
            EXPECT_EQ(status_dots(shown), b.dots) << shown;
            EXPECT_EQ(status_text(status_dots(shown)),
                      QStringLiteral("Y\u00fckleniyor") + QString(b.dots, QChar(0xb7)))
                << shown;
        }
    }
}

TEST(LoadingBar, FirstFrameHasNoGlowSecondHasItLastFramesAreCutAt410) {
    BarFrame f;
    // After one frame the fill is 2 px and there is no glow, so only the track and the fill are
    // drawn.
    compute_bar_frame(progress_after(1), f);
    EXPECT_EQ(f.fill, 2);
    EXPECT_FALSE(f.glow);
    ASSERT_EQ(f.pieces.size(), 2u);  // track and fill
    EXPECT_EQ(f.pieces[0], (ui::GlowPiece{90, 410, 255, 258, ui::parse_hex("#0e0e16")}));
    EXPECT_EQ(f.pieces[1], (ui::GlowPiece{90, 92, 255, 258, ui::ACCENT_DIM}));

    compute_bar_frame(progress_after(2), f);
    // After two frames the fill reaches 5 px and four glow segments join the track and fill.
    EXPECT_EQ(f.fill, 5);
    EXPECT_TRUE(f.glow);
    ASSERT_EQ(f.pieces.size(), 6u);
    EXPECT_EQ(f.pieces[1], (ui::GlowPiece{90, 95, 255, 258, ui::ACCENT_DIM}));
    // The widest segment is cut at the track's left end.
    EXPECT_EQ(f.pieces[2], (ui::GlowPiece{90, 95 + 18, 255, 258, ui::parse_hex("#101820")}));
    EXPECT_EQ(f.pieces[5], (ui::GlowPiece{93, 97, 255, 258, ui::ACCENT_GLOW}));

    // Near the end the head approaches 410, so the right ends of the glow segments are clipped
    // there.
    for (int frame = 105; frame <= 112; ++frame) {
        SCOPED_TRACE(frame);
        compute_bar_frame(progress_after(frame), f);
        const int head = 90 + f.fill;
        ASSERT_EQ(f.pieces.size(), 6u);
        EXPECT_EQ(f.pieces[2].x1, head - 18);
        EXPECT_EQ(f.pieces[2].x2, std::min(410, head + 18));
        for (const ui::GlowPiece& piece : f.pieces) EXPECT_LE(piece.x2, 410);
    }
    compute_bar_frame(progress_after(112), f);
    // A full bar fills the whole 320 px track from 90 to 410, and the smallest glow segment sits
    // at its very end.
    EXPECT_EQ(f.fill, 320);
    EXPECT_EQ(f.pieces[5], (ui::GlowPiece{408, 410, 255, 258, ui::ACCENT_GLOW}));
}

}  // namespace
}  // namespace kro::app
