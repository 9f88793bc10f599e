#include <gtest/gtest.h>

#include <cmath>

#include "ui/toolkit/sweep_damage.h"
#include "ui/window/frame/frame_maths.h"
#include "ui/window/sidebar/meter_maths.h"
#include "ui/window/sidebar/sidebar_instances.h"

namespace kro::ui {
namespace {

// ---- logo ------------------------------------------------------------------------

TEST(LogoText, TwoWordsCentredOn110) {
    const SweepText& t = logo_text();
    EXPECT_EQ(t.width(), 214);
    EXPECT_EQ(t.x0, 3);
    const std::vector<int> expected{12, 31, 50,                                  // KRO: 3 + 19i + 9
                                    72, 89, 106, 123, 140, 157, 174, 191, 208};  // 64 + 17i + 8
    EXPECT_EQ(glyph_centres(t), expected);
}

TEST(LogoText, EachWordHasItsOwnRuleUnderTheHighlight) {
    // A glyph exactly under the highlight (b = 1): "KRO" by the accent rule
    // (74 + 64, 144 + 80, 226 + 29), "Optimizer" by the grey rule
    // (112 + 143 = 255, blue clamped).
    const struct {
        int glyph;
        Rgb expected;
    } table[] = {
        {0, {138, 224, 255}},
        {2, {138, 224, 255}},
        {3, {255, 255, 255}},
        {11, {255, 255, 255}},
    };
    const std::vector<int> centres = glyph_centres(logo_text());
    for (const auto& row : table) {
        const int cx = centres[static_cast<std::size_t>(row.glyph)];
        const SweepFrame f = sweep_frame(logo_text(), (cx - 3) / 214.0);
        const SweepGlyph& g = f.glyphs[static_cast<std::size_t>(row.glyph)];
        EXPECT_DOUBLE_EQ(g.brightness, 1.0) << row.glyph;
        EXPECT_EQ(g.colour, row.expected) << row.glyph;
        EXPECT_TRUE(g.has_shadow) << row.glyph;
        EXPECT_EQ(g.shadow_x, cx + 1);
        EXPECT_EQ(g.shadow_y, 33);
        EXPECT_EQ(g.shadow_colour, TITLE_SHADOW);
        EXPECT_EQ(g.y, 32);
    }
}

TEST(LogoText, PartlyLitGlyphsFollowTheirRule) {
    // h = 31 + 19 = 50 is 19 from "R" (b = 0.5) and 0 from "O".
    const SweepFrame f = sweep_frame(logo_text(), 47.0 / 214.0);
    ASSERT_DOUBLE_EQ(f.h, 50.0);
    EXPECT_DOUBLE_EQ(f.glyphs[1].brightness, 0.5);
    EXPECT_EQ(f.glyphs[1].colour, (Rgb{106, 184, 240}));  // int(74 + 32), int(144 + 40), int(240.5)
    // "O" of Optimizer at 72: d = 22, b = 16/38; v = int(112 + 143·16/38) = 172.
    EXPECT_EQ(f.glyphs[3].colour, (Rgb{172, 172, 182}));
}

TEST(LogoText, UnlitGlyphsKeepTheirWordColourAndHaveNoShadow) {
    // h = 12 + 38 = 50 lies exactly R from "K": not lit.
    const SweepFrame f = sweep_frame(logo_text(), 47.0 / 214.0);
    EXPECT_FALSE(f.glyphs[0].lit());
    EXPECT_EQ(f.glyphs[0].colour, ACCENT_DIM);
    EXPECT_FALSE(f.glyphs[0].has_shadow);
    EXPECT_FALSE(f.glyphs[11].lit());
    EXPECT_EQ(f.glyphs[11].colour, LOGO_SECOND_WORD_BASE);
    EXPECT_FALSE(f.glyphs[11].has_shadow);
}

TEST(LogoGlow, WiderThanTheRowAndCutAtItsEnds) {
    const GlowLine& l = logo_glow();
    EXPECT_EQ(l.xa, -1);
    EXPECT_EQ(l.xb, 221);
    const struct {
        double s;
        std::vector<GlowPiece> pieces;
    } table[] = {
        // s = 0: g = 3, every segment cut at -1 but the narrowest.
        {0.0,
         {{-1, 221, 49, 51, LOGO_GLOW_BASE},
          {-1, 31, 50, 51, LOGO_GLOW_OUTER},
          {-1, 17, 50, 51, ACCENT_DIM},
          {-1, 8, 50, 51, ACCENT},
          {1, 5, 50, 51, LOGO_GLOW_CORE}}},
        // s = 1: g = 217.
        {1.0,
         {{-1, 221, 49, 51, LOGO_GLOW_BASE},
          {189, 221, 50, 51, LOGO_GLOW_OUTER},
          {203, 221, 50, 51, ACCENT_DIM},
          {212, 221, 50, 51, ACCENT},
          {215, 219, 50, 51, LOGO_GLOW_CORE}}},
        // s = 0.5: h = 110, nothing cut.
        {0.5,
         {{-1, 221, 49, 51, LOGO_GLOW_BASE},
          {82, 138, 50, 51, LOGO_GLOW_OUTER},
          {96, 124, 50, 51, ACCENT_DIM},
          {105, 115, 50, 51, ACCENT},
          {108, 112, 50, 51, LOGO_GLOW_CORE}}},
    };
    for (const auto& row : table) {
        const SweepFrame f = sweep_frame(logo_text(), row.s);
        EXPECT_EQ(glow_frame(l, glow_centre_at_highlight(f.h)), row.pieces) << row.s;
    }
}

TEST(LogoFrames, AtTheFirstTicksPhase) {
    // The first frame is drawn at φ = 0.02: s slightly above 0.5.
    const double s = sweep_fraction(LOGO_PHASE_STEP);
    const SweepFrame f = sweep_frame(logo_text(), s);
    EXPECT_NEAR(f.h, 3 + 214 * (std::sin(0.02) + 1) / 2, 1e-12);
    EXPECT_EQ(glow_centre_at_highlight(f.h), 112);
    // "t" of Optimizer (centre 106) is the brightest: d ≈ 6.14.
    EXPECT_TRUE(f.glyphs[5].lit());
    EXPECT_EQ(f.glyphs[5].colour, (Rgb{231, 231, 241}));
}

// ---- footer ----------------------------------------------------------------------

TEST(FooterText, CentredByItsLength) {
    const struct {
        int n;
        int x0;
    } table[] = {{20, 30}, {25, 10}, {1, 106}, {27, 2}};
    for (const auto& row : table) {
        const SweepText t = footer_text(QString(row.n, QLatin1Char('x')));
        EXPECT_EQ(t.width(), 8 * row.n);
        EXPECT_EQ(t.x0, row.x0) << row.n;
        EXPECT_EQ(glyph_centres(t).front(), row.x0 + 4);
    }
}

TEST(FooterText, BothNoticesFitTheCanvas) {
    for (const Language l : {Language::tr, Language::en}) {
        const SweepText t = footer_text(footer_notice(l));
        EXPECT_GE(t.x0, 0);
        EXPECT_LE(t.x0 + t.width(), FOOTER_CANVAS_WIDTH);
        EXPECT_FALSE(footer_notice(l).isEmpty());
    }
}

TEST(FooterText, GreyRuleWithoutShadow) {
    const SweepText t = footer_text(QStringLiteral("Use at your own risk"));
    const struct {
        double h;
        int glyph;
        Rgb expected;
    } table[] = {
        {34.0, 0, {255, 255, 255}},  // under the highlight
        {46.5, 0, {207, 207, 207}},  // d = 12.5, b = 0.5: int(160 + 47.5)
        {59.0, 0, FOOTER_BASE},      // d = 25 = R: not lit
        {59.0, 3, {251, 251, 251}},  // the blank at 58: lit, but draws nothing
    };
    for (const auto& row : table) {
        const SweepFrame f = sweep_frame(t, (row.h - 30) / 160.0);
        const SweepGlyph& g = f.glyphs[static_cast<std::size_t>(row.glyph)];
        EXPECT_EQ(g.colour, row.expected) << row.h;
        EXPECT_FALSE(g.has_shadow);
        EXPECT_EQ(g.y, 8);
    }
    EXPECT_TRUE(sweep_frame(t, 0.5).glyphs[3].blank());
}

// ---- what a tick repaints ------------------------------------------------------------

TEST(SweepDamage, OnlyGlyphsWhoseLookChanged) {
    const SweepText t = footer_text(QStringLiteral("Use at your own risk"));
    const SweepFrame before = sweep_frame(t, 0.5);
    const QSize box(12, 14);
    EXPECT_TRUE(sweep_damage(before, before, box).isEmpty());

    SweepFrame after = before;
    after.glyphs[5].colour = ACCENT;  // "t" at 30 + 40 + 4 = 74
    EXPECT_EQ(sweep_damage(before, after, box), QRect(68, 1, 12, 14));
    after.glyphs[1].has_shadow = true;  // "s" at 42
    EXPECT_EQ(sweep_damage(before, after, box), QRect(36, 1, 44, 14));

    SweepFrame blank_only = before;
    blank_only.glyphs[3].colour = ACCENT;  // a blank draws nothing
    EXPECT_TRUE(sweep_damage(before, blank_only, box).isEmpty());
}

TEST(GlowDamage, OldAndNewPlaceOfEveryPieceThatMoved) {
    const GlowLine& l = logo_glow();
    const std::vector<GlowPiece> at110 = glow_frame(l, 110);
    EXPECT_TRUE(glow_damage(at110, at110).isEmpty());
    // The base stays; the widest segment moves from 82..137 to 83..138.
    EXPECT_EQ(glow_damage(at110, glow_frame(l, 111)), QRect(QPoint(82, 50), QPoint(138, 50)));
    // Near the end a segment may be cut away entirely.
    GlowLine narrow = l;
    narrow.segments = {{2, ACCENT}};
    const std::vector<GlowPiece> inside = glow_frame(narrow, 5);
    const std::vector<GlowPiece> gone = {inside[0]};
    EXPECT_EQ(glow_damage(inside, gone), QRect(QPoint(3, 50), QPoint(6, 50)));
}

// ---- meters ----------------------------------------------------------------------

TEST(MeterValue, ThresholdOnTheUnroundedValueAndHalvesToEven) {
    const struct {
        double value;
        const char* text;
        Rgb colour;
    } table[] = {
        {70.0, "70%", TEXT_DIM},     {70.4, "70%", ACCENT},   {70.5, "70%", ACCENT},
        {71.5, "72%", ACCENT},       {69.6, "70%", TEXT_DIM}, {0.0, "0%", TEXT_DIM},
        {0.5, "0%", TEXT_DIM},       {1.5, "2%", TEXT_DIM},   {2.5, "2%", TEXT_DIM},
        {2.5000001, "3%", TEXT_DIM}, {99.5, "100%", ACCENT},  {100.0, "100%", ACCENT},
    };
    for (const auto& row : table) {
        EXPECT_EQ(meter_value(row.value), (MeterValue{QString::fromLatin1(row.text), row.colour}))
            << row.value;
    }
}

TEST(MeterBar, WidthTruncatedOnlyOnALaidOutTrack) {
    const struct {
        int track;
        double value;
        std::optional<int> width;
    } table[] = {
        {200, 50.5, 101}, {200, 100.0, 200},        {200, 0.0, 0},           {200, 99.9, 199},
        {6, 50.0, 3},     {5, 100.0, std::nullopt}, {1, 80.0, std::nullopt},
    };
    for (const auto& row : table) {
        EXPECT_EQ(meter_bar_width(row.track, row.value), row.width)
            << row.track << " " << row.value;
    }
}

// ---- the window's height ---------------------------------------------------------------

TEST(WindowGeometry, GrowsForTheSidebarWithinTheAvailableAreaAndCentresThere) {
    const struct {
        QSize screen;
        QRect available;
        int needed, extra;
        QRect expected;
    } table[] = {
        // 65 % is enough: as it was, centred above a 48-px taskbar.
        {{1920, 1080}, {0, 0, 1920, 1032}, 700, 0, {432, 165, 1056, 702}},
        // A notice comes on top, whichever height it is added to.
        {{1920, 1080}, {0, 0, 1920, 1032}, 700, 30, {432, 150, 1056, 732}},
        {{1920, 1080}, {0, 0, 1920, 1032}, 740, 30, {432, 131, 1056, 770}},
        // Taller for the sidebar.
        {{1366, 768}, {0, 0, 1366, 720}, 700, 0, {307, 10, 751, 700}},
        // No taller than the area leaves; a taskbar at the top or the left
        // moves the window with the area.
        {{1366, 768}, {0, 0, 1366, 720}, 800, 0, {307, 0, 751, 720}},
        {{1280, 720}, {0, 48, 1280, 672}, 800, 30, {288, 48, 704, 672}},
        {{1280, 720}, {60, 0, 1220, 720}, 600, 0, {318, 60, 704, 600}},
        // Nor wider.
        {{1000, 600}, {0, 0, 500, 600}, 100, 0, {0, 105, 500, 390}},
    };
    for (const auto& row : table) {
        EXPECT_EQ(window_geometry(row.screen, row.available, row.needed, row.extra), row.expected)
            << row.screen.width() << " needing " << row.needed << "+" << row.extra;
    }
}

}  // namespace
}  // namespace kro::ui
