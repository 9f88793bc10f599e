/*
 * Checks the title text's geometry and sweep: thirteen glyphs on a 12-pixel pitch, the colours and
 * shadows a highlight gives them, the glow line clipped to the text row, and the inclusive hit
 * boxes of the two title links. A sweep position s maps to the highlight x = 62 + 156 s, so each
 * test picks s to land the highlight on a known pixel.
 */
#include <gtest/gtest.h>

#include "ui/window/title_bar/title_instance.h"

namespace kro::ui {
namespace {

TEST(TitleText, ThirteenGlyphsCentredFrom68By12) {
    const SweepText& t = title_text();
    EXPECT_EQ(t.width(), 156);
    EXPECT_EQ(t.x0, 62);
    const std::vector<int> centres = glyph_centres(t);
    ASSERT_EQ(centres.size(), 13u);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // The text runs from 62 to 218 and centres start 6 pixels in, so glyph 12 sits at 68 + 12
        // * 12 = 212, 6 short of the end.
        EXPECT_EQ(centres[i], 68 + 12 * static_cast<int>(i)) << i;
    }
    EXPECT_EQ(centres.back(), 212);
}

TEST(TitleText, ColourZonesUnderTheHighlight) {
    // s = k / 156 puts the highlight on pixel 62 + k.
    const struct {
        int glyph;
        Rgb expected;
    } table[] = {
        {0, {170, 255, 255}},  // product word, accent rule, green clamped
        {1, {170, 255, 255}},  {2, {170, 255, 255}},
        {4, {255, 255, 255}},  // grey rule 136 + 119, blue excess clamped
        {12, {255, 255, 255}},
    };
    for (const auto& row : table) {
        const int cx = 68 + 12 * row.glyph;
        // (cx - 62) / 156 inverts h = 62 + 156 s; for glyph 4, cx = 116 gives s = 54/156, which
        // puts the highlight on its centre and gives full brightness.
        const SweepFrame f = sweep_frame(title_text(), (cx - 62) / 156.0);
        const SweepGlyph& g = f.glyphs[static_cast<std::size_t>(row.glyph)];
        EXPECT_DOUBLE_EQ(g.brightness, 1.0) << row.glyph;
        EXPECT_EQ(g.colour, row.expected) << row.glyph;
        EXPECT_TRUE(g.has_shadow);
        EXPECT_EQ(g.shadow_x, cx + 1);
        EXPECT_EQ(g.shadow_y, 16);
        EXPECT_EQ(g.shadow_colour, parse_hex("#000508"));
    }
}

TEST(TitleText, UnlitGlyphsKeepTheirZoneColour) {
    const SweepFrame f = sweep_frame(title_text(), 1.0);  // h = 218
    // Glyph 0 is 150 pixels from the highlight, so it keeps its accent colour and casts no shadow.
    EXPECT_EQ(f.glyphs[0].colour, ACCENT);
    EXPECT_FALSE(f.glyphs[0].has_shadow);
    EXPECT_EQ(f.glyphs[5].colour, parse_hex("#888898"));
    EXPECT_TRUE(f.glyphs[3].blank());
    EXPECT_TRUE(f.glyphs[12].lit());  // d = 6
}

TEST(TitleText, AGlyphAtDistanceRIsUnlit) {
    // h = 68 + 35 = 103 lies exactly R from glyph 0 (s = 41/156).
    const SweepFrame f = sweep_frame(title_text(), 41.0 / 156.0);
    ASSERT_DOUBLE_EQ(f.h, 103.0);
    // Glyph 0 at 68 is exactly 35 from 103, and the lit test is strict, so it stays unlit; glyph 1
    // at 80 is 23 away and is lit.
    EXPECT_FALSE(f.glyphs[0].lit());
    EXPECT_EQ(f.glyphs[0].colour, ACCENT);
    EXPECT_TRUE(f.glyphs[1].lit());  // d = 23
}

TEST(TitleGlow, SpansTheRowAndIsClippedAtItsEnds) {
    const GlowLine& l = title_glow();
    EXPECT_EQ(l.xa, 62);
    EXPECT_EQ(l.xb, 218);
    EXPECT_EQ(l.y, 26);
    // With the glow centred at the row's left end, every piece starts clipped at xa = 62. The
    // pieces run widest first, from the whole row down to a 3-pixel core.
    const std::vector<GlowPiece> start = glow_frame(l, glow_centre_at_highlight(62.0));
    ASSERT_EQ(start.size(), 4u);
    EXPECT_EQ(start[0], (GlowPiece{62, 218, 26, 27, parse_hex("#101820")}));
    EXPECT_EQ(start[1], (GlowPiece{62, 82, 26, 27, parse_hex("#152028")}));
    EXPECT_EQ(start[2], (GlowPiece{62, 72, 26, 27, ACCENT_DIM}));
    EXPECT_EQ(start[3], (GlowPiece{62, 65, 26, 27, ACCENT}));
}

TEST(TitleLinks, HitBoxesIncludeTheirBounds) {
    // Source covers x 75 to 145 and chat x 175 to 245, both y 40 to 56, edges included; a point
    // one past any edge, or in the gap between the boxes, hits nothing.
    const struct {
        QPoint p;
        TitleLink link;
    } table[] = {
        {{145, 56}, TitleLink::source}, {{75, 40}, TitleLink::source}, {{146, 50}, TitleLink::none},
        {{160, 48}, TitleLink::none},   {{245, 40}, TitleLink::chat},  {{175, 56}, TitleLink::chat},
        {{74, 45}, TitleLink::none},    {{100, 39}, TitleLink::none},  {{246, 45}, TitleLink::none},
        {{200, 57}, TitleLink::none},
    };
    for (const auto& row : table) {
        EXPECT_EQ(title_link_at(row.p), row.link) << row.p.x() << "," << row.p.y();
    }
}

}  // namespace
}  // namespace kro::ui
