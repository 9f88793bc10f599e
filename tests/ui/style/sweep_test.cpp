/*
 * Tests the pure calculations behind the sweeping text highlight and the glow lines.
 * sweep_fraction maps a phase through the sine onto 0 to 1. sweep_frame places the highlight at h
 * = x0 + fraction * width and gives each glyph a centre, a colour from its run's rule, an optional
 * shadow and underlay, and a brightness of 1 - d / radius when its centre is closer than the
 * radius. glow_frame turns a GlowLine and a centre into a base piece plus one piece per segment,
 * clipped to the span. ten_glyphs and two_words build texts whose centres can be traced by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <regex>

#include "ui/style/sweep.h"

namespace kro::ui {
namespace {

constexpr double pi = std::numbers::pi;

// Ten glyphs, advance 10 from x0 = 0: centres 5, 15, ..., 95, W = 100, so
// s = k/100 puts the highlight exactly on pixel k.
SweepText ten_glyphs(double radius, SweepShadow shadow = {}) {
    SweepText t;
    // One run: the text, an advance of 10, the base colour for unlit glyphs, and a grey rule for
    // lit ones.
    t.runs = {{QStringLiteral("ABCDEFGHIJ"), 10, Rgb{1, 2, 3}, GreyRule{100, 155, 0}}};
    t.x0 = 0;
    t.y = 20;
    t.radius = radius;
    t.shadow = shadow;
    return t;
}

// Two words with different advances and a gap, as the sidebar logo.
SweepText two_words() {
    SweepText t;
    t.runs = {{QStringLiteral("KRO"), 19, ACCENT_DIM, AccentRule{64, 80}},
              {QStringLiteral("Optimizer"), 17, parse_hex("#3a3a4a"), GreyRule{112, 143, 10}}};
    t.gap = 4;
    // The row is 3 * 19 + 4 + 9 * 17 = 214 wide, so x0 = 110 - 107 = 3 centres it on x 110.
    t.x0 = 110 - 214 / 2;
    t.y = 32;
    t.radius = 38;
    return t;
}

TEST(SweepFraction, FollowsTheSineBetweenZeroAndOne) {
    // The fraction is (sin p + 1) / 2: sin 0 gives 0.5, sin pi/2 gives 1, and sin 3pi/2 gives 0 up
    // to rounding.
    EXPECT_DOUBLE_EQ(sweep_fraction(0), 0.5);
    EXPECT_DOUBLE_EQ(sweep_fraction(pi / 2), 1.0);
    EXPECT_NEAR(sweep_fraction(3 * pi / 2), 0.0, 1e-15);
    EXPECT_GT(sweep_fraction(0.022), 0.5);
    EXPECT_NEAR(sweep_fraction(0.022), (std::sin(0.022) + 1) / 2, 1e-15);
}

TEST(SweepText, WidthAndCentresCoverRunsAndGaps) {
    const SweepText t = two_words();
    EXPECT_EQ(t.width(), 3 * 19 + 4 + 9 * 17);
    EXPECT_EQ(t.x0, 3);
    const std::vector<int> c = glyph_centres(t);
    ASSERT_EQ(c.size(), 12u);
    EXPECT_EQ(c[0], 3 + 9);  // odd advance 19: 19 // 2 = 9
    EXPECT_EQ(c[2], 3 + 38 + 9);
    EXPECT_EQ(c[3], 3 + 57 + 4 + 8);  // after the gap
    // Ninth glyph of the second word: 3 + 57 + 4 + 8 * 17 + 17 / 2 = 208.
    EXPECT_EQ(c[11], 3 + 57 + 4 + 8 * 17 + 8);
}

TEST(SweepText, HighlightSpansTheRowFromEdgeToEdge) {
    const SweepText t = two_words();
    // h = x0 + s * width, which gives 3, then 3 + 214 = 217, then 3 + 107 = 110.
    EXPECT_DOUBLE_EQ(sweep_frame(t, 0).h, 3);
    EXPECT_DOUBLE_EQ(sweep_frame(t, 1).h, 3 + 214);
    EXPECT_DOUBLE_EQ(sweep_frame(t, 0.5).h, 3 + 107);
}

TEST(SweepText, BrightnessFallsWithDistanceAndEndsStrictlyAtR) {
    // The centres are 5, 15, ..., 95, so glyphs 4 and 5 sit 5 from h and glyph 8 sits 35 away.
    const SweepFrame f = sweep_frame(ten_glyphs(35), 0.5);  // h = 50
    ASSERT_DOUBLE_EQ(f.h, 50);
    const struct {
        int index;
        double brightness;
    } table[] = {
        {0, 0},              // d = 45
        {1, 0},              // d = 35 = R: not lit
        {2, 1 - 25.0 / 35},  // d = 25
        {4, 1 - 5.0 / 35},   // d = 5
        {5, 1 - 5.0 / 35},
        {8, 0},  // d = 35
    };
    for (const auto& row : table) {
        const SweepGlyph& g = f.glyphs[static_cast<std::size_t>(row.index)];
        EXPECT_DOUBLE_EQ(g.brightness, row.brightness) << "glyph " << row.index;
        EXPECT_EQ(g.lit(), row.brightness > 0) << "glyph " << row.index;
        // An unlit glyph keeps the run's base colour.
        if (!g.lit()) {
            EXPECT_EQ(g.colour, (Rgb{1, 2, 3})) << "glyph " << row.index;
        }
    }
    // The grey rule gives 100 + 155 * b to each channel, truncated; with b about 0.286 that is
    // 144, and the rule's third value, 0 here, adds nothing to blue.
    const int v = static_cast<int>(100 + 155 * (1 - 25.0 / 35));
    EXPECT_EQ(f.glyphs[2].colour, (Rgb{v, v, v}));
}

TEST(SweepText, AtTheLeftEndTheFirstGlyphIsLitByItsHalfAdvance) {
    const SweepFrame f = sweep_frame(ten_glyphs(35), 0.0);
    EXPECT_DOUBLE_EQ(f.glyphs[0].brightness, 1 - 5.0 / 35);
    const SweepFrame right = sweep_frame(ten_glyphs(35), 1.0);
    EXPECT_DOUBLE_EQ(right.glyphs[9].brightness, 1 - 5.0 / 35);
    EXPECT_FALSE(right.glyphs[0].lit());
}

TEST(LitRules, GiveTheirColoursAndNeverExceed255) {
    const struct {
        LitRule rule;
        double b;
        Rgb expected;
    } table[] = {
        {AccentRule{96, 112}, 1.0, {170, 255, 255}},  // green 256 clamps
        {AccentRule{64, 80}, 0.5, {106, 184, 240}},
        {AccentRule{60, 80}, 1e-9, ACCENT},
        {GreyRule{136, 119, 12}, 1.0, {255, 255, 255}},  // blue 267 clamps
        {GreyRule{136, 119, 12}, 0.5, {195, 195, 207}},
        {GreyRule{160, 95, 0}, 0.25, {183, 183, 183}},
        {ThresholdRule{0.7, {255, 255, 255}, ACCENT}, 0.7, ACCENT},  // strictly greater
        {ThresholdRule{0.7, {255, 255, 255}, ACCENT}, 0.71, {255, 255, 255}},
    };
    // Accent rules add b times their two numbers to the accent's red and green, for example 74 +
    // 0.5 * 64 = 106. Grey rules add their third value to blue, so 195 becomes 207. A threshold
    // rule takes its first colour only when b is strictly above 0.7.
    for (const auto& row : table) {
        EXPECT_EQ(lit_colour(row.rule, row.b), row.expected) << "b = " << row.b;
    }
}

TEST(SweepText, EveryColourOfEveryFrameIsSixLowerCaseHexDigits) {
    const std::regex format("#[0-9a-f]{6}");
    SweepText t = two_words();
    // A third run with large accent additions pushes channels past 255, so the 401 sweep positions
    // exercise clamping in every frame.
    t.runs.push_back({QStringLiteral("xyz"), 9, Rgb{0, 0, 0}, AccentRule{200, 200}});
    for (int k = 0; k <= 400; ++k) {
        const SweepFrame f = sweep_frame(t, k / 400.0);
        for (const SweepGlyph& g : f.glyphs) {
            ASSERT_TRUE(std::regex_match(colour_hex(g.colour), format)) << colour_hex(g.colour);
            EXPECT_LE(std::max({g.colour.r, g.colour.g, g.colour.b}), 255);
        }
    }
}

TEST(SweepText, ShadowUnderLitGlyphsOnly) {
    const SweepFrame f =
        sweep_frame(ten_glyphs(12, {ShadowMode::under_lit, Rgb{0, 5, 8}, 1, 1}), 0.5);
    for (const SweepGlyph& g : f.glyphs) {
        EXPECT_EQ(g.has_shadow, g.lit()) << g.cx;
        if (g.has_shadow) {
            // The shadow is offset by (1, 1), so shadow_x = cx + 1 and shadow_y = 20 + 1 = 21.
            EXPECT_EQ(g.shadow_x, g.cx + 1);
            EXPECT_EQ(g.shadow_y, 21);
            EXPECT_EQ(g.shadow_colour, (Rgb{0, 5, 8}));
        }
    }
    EXPECT_EQ(f.shadow_mode, ShadowMode::under_lit);
}

TEST(SweepText, ShadowUnderEveryGlyph) {
    const SweepFrame f =
        sweep_frame(ten_glyphs(12, {ShadowMode::under_every, Rgb{5, 5, 5}, 2, 2}), 0.5);
    for (const SweepGlyph& g : f.glyphs) {
        EXPECT_TRUE(g.has_shadow);
        EXPECT_EQ(g.shadow_x, g.cx + 2);
        // An offset of (2, 2) from y 20 gives 22.
        EXPECT_EQ(g.shadow_y, 22);
    }
    EXPECT_EQ(f.shadow_mode, ShadowMode::under_every);
}

TEST(SweepText, UnderlayOnlyUnderLitGlyphs) {
    SweepText t = ten_glyphs(12);
    t.lit_underlay = ACCENT_DIM;
    const SweepFrame f = sweep_frame(t, 0.5);
    for (const SweepGlyph& g : f.glyphs) {
        // The underlay is set only on glyphs whose brightness is above zero.
        EXPECT_EQ(g.underlay.has_value(), g.lit());
    }
}

TEST(SweepText, ABlankKeepsItsCellAndShowsNothing) {
    SweepText t = ten_glyphs(35);
    t.runs[0].text = QStringLiteral("AB DE");
    const SweepFrame f = sweep_frame(t, 0.5);
    ASSERT_EQ(f.glyphs.size(), 5u);
    EXPECT_TRUE(f.glyphs[2].blank());
    EXPECT_FALSE(f.glyphs[3].blank());
    // The blank still takes its 10 px advance, so glyph 3's centre is 30 + 5 = 35.
    EXPECT_EQ(f.glyphs[3].cx, 35);
}

TEST(SweepText, ComputingIntoAFrameReplacesItsGlyphs) {
    SweepFrame f;
    compute_sweep_frame(ten_glyphs(35), 0.2, f);
    // The second call leaves the 12 glyphs of two_words, not a mix with the ten from the first
    // call.
    compute_sweep_frame(two_words(), 0.7, f);
    EXPECT_EQ(f.glyphs.size(), 12u);
    EXPECT_EQ(f.glyphs[0].ch, QChar('K'));
}

// The page-header title: Segoe UI 26, x0 4, advance 18, centre y 28, R 40,
// base #888898, threshold 0.7 between white and the accent, shadow under lit
// glyphs in the dim accent at (1, 1).
TEST(SweepText, PageHeaderTitleIsExpressible) {
    SweepText t;
    t.runs = {{QStringLiteral("Ana Sayfa"), 18, parse_hex("#888898"),
               ThresholdRule{0.7, parse_hex("#ffffff"), ACCENT}}};
    t.x0 = 4;
    t.y = 28;
    t.radius = 40;
    t.shadow = {ShadowMode::under_lit, ACCENT_DIM, 1, 1};
    // The width is 9 * 18 = 162, so fraction 9 / 162 gives h = 4 + 9 = 13. Glyph 1, centred at 31,
    // is 18 away, so b = 1 - 18 / 40 = 0.55, which is not above 0.7, and it takes the accent.
    // Glyph 3, centred at 67, is beyond 40 and keeps the base colour.
    const SweepFrame f = sweep_frame(t, 9.0 / 162);  // h = 13 = centre of glyph 0
    EXPECT_EQ(glyph_centres(t)[1], 4 + 18 + 9);
    EXPECT_EQ(f.glyphs[0].colour, parse_hex("#ffffff"));
    EXPECT_EQ(f.glyphs[1].colour, ACCENT);  // d = 18, b = 0.55
    EXPECT_EQ(f.glyphs[3].colour, parse_hex("#888898"));
    EXPECT_EQ(f.glyphs[1].shadow_colour, ACCENT_DIM);
}

GlowLine title_like_glow() {
    GlowLine l;
    l.xa = 62;
    l.xb = 218;
    l.y = 26;
    l.width = 1;
    l.base = parse_hex("#101820");
    l.segments = {{20, parse_hex("#152028")}, {10, ACCENT_DIM}, {3, ACCENT}};
    return l;
}

TEST(GlowLine, SegmentsAreNestedAroundTheCentreInListOrder) {
    // Each segment's number is a half-width around the centre: 20 gives 120 to 160, 10 gives 130
    // to 150, and 3 gives 137 to 143.
    const std::vector<GlowPiece> p = glow_frame(title_like_glow(), 140);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], (GlowPiece{62, 218, 26, 27, parse_hex("#101820")}));
    EXPECT_EQ(p[1], (GlowPiece{120, 160, 26, 27, parse_hex("#152028")}));
    EXPECT_EQ(p[2], (GlowPiece{130, 150, 26, 27, ACCENT_DIM}));
    EXPECT_EQ(p[3], (GlowPiece{137, 143, 26, 27, ACCENT}));
}

TEST(GlowLine, SegmentsAreClippedToTheSpanAtBothEnds) {
    const GlowLine l = title_like_glow();
    for (const int g : {62, 63, 70, 210, 217, 218}) {
        for (const GlowPiece& piece : glow_frame(l, g)) {
            EXPECT_GE(piece.x1, l.xa) << "g = " << g;
            EXPECT_LE(piece.x2, l.xb) << "g = " << g;
            EXPECT_LT(piece.x1, piece.x2) << "g = " << g;
        }
    }
    // At centre 62 the 20 segment would start at 42 and is cut to 62; at centre 218 the 3 segment
    // would end at 221 and is cut to 218.
    const std::vector<GlowPiece> left = glow_frame(l, 62);
    EXPECT_EQ(left[1].x1, 62);
    EXPECT_EQ(left[1].x2, 82);
    const std::vector<GlowPiece> right = glow_frame(l, 218);
    EXPECT_EQ(right[3].x1, 215);
    EXPECT_EQ(right[3].x2, 218);
}

TEST(GlowLine, AWideBaseLineIsCentredOnItsHeight) {
    GlowLine l = title_like_glow();
    l.width = 2;
    l.y = 50;
    // A width-2 base at y 50 runs from 49 to 51, while the segments stay one row, from 50 to 51.
    const std::vector<GlowPiece> p = glow_frame(l, 100);
    EXPECT_EQ(p[0].y1, 49);
    EXPECT_EQ(p[0].y2, 51);
    EXPECT_EQ(p[1].y1, 50);
    EXPECT_EQ(p[1].y2, 51);
}

// The page separator: a band 0..1 over the canvas width, centred by the sweep
// across its own span.
TEST(GlowLine, PageSeparatorBandIsExpressible) {
    GlowLine l;
    l.form = GlowForm::band;
    l.xa = 0;
    l.xb = 300;
    l.y0 = 0;
    l.y1 = 1;
    l.base = SEP_COLOR;
    l.segments = {{80, parse_hex("#1a000e")},
                  {50, parse_hex("#5a0028")},
                  {22, ACCENT_DIM},
                  {8, ACCENT},
                  {3, parse_hex("#ffffff")}};
    // The centre is xa + s * (xb - xa), so 0.25 * 300 = 75.
    EXPECT_EQ(glow_centre_across(l, 0.25), 75);
    EXPECT_EQ(glow_centre_across(l, 1.0), 300);
    // At centre 300 the 80 segment spans 220 to 380 and is cut to 220 to 300, and the 3 segment
    // becomes 297 to 300.
    const std::vector<GlowPiece> p = glow_frame(l, glow_centre_across(l, 1.0));
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0], (GlowPiece{0, 300, 0, 1, SEP_COLOR}));
    EXPECT_EQ(p[1], (GlowPiece{220, 300, 0, 1, parse_hex("#1a000e")}));
    EXPECT_EQ(p[5], (GlowPiece{297, 300, 0, 1, parse_hex("#ffffff")}));
}

TEST(GlowLine, CentreFromTheHighlightTruncates) {
    // 140.99 truncates to 140 rather than rounding up.
    EXPECT_EQ(glow_centre_at_highlight(140.99), 140);
    EXPECT_EQ(glow_centre_at_highlight(62.0), 62);
}

}  // namespace
}  // namespace kro::ui
