/*
 * Tests the animated page header: HeaderTitle, whose glyphs a moving highlight sweeps across,
 * HeaderSeparator, a line with a travelling glow, and create_page_header, which puts both into a
 * page column with a subtitle. The pure helpers sweep_text, sweep_frame, glyph_centres and
 * glow_frame are checked with positions computed in the test. Each widget's loop is fired by hand
 * to check how far its phase advances and what delay it arms next.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include "ui/pages/page_header.h"
#include "ui/toolkit/frame_clock.h"

namespace kro::ui {
namespace {

TEST(HeaderTitle, FirstFrameIsDrawnAtOnePhaseStep) {
    QWidget parent;
    HeaderTitle title("Gizlilik", &parent);
    // The constructor advances one phase step before drawing, so a fresh title already sits at
    // PHASE_STEP; the height check below uses 0.022 for that phase.
    EXPECT_DOUBLE_EQ(title.phase(), HeaderTitle::PHASE_STEP);
    ASSERT_EQ(title.frame().glyphs.size(), 8u);
    // h = x0 + s·W with x0 = 4 and W = 8 glyphs of 18 px.
    EXPECT_NEAR(title.frame().h, 4 + sweep_fraction(0.022) * 18 * 8, 1e-9);
    EXPECT_TRUE(title.loop().is_armed());
    EXPECT_EQ(title.loop().last_delay(), HeaderTitle::INTERVAL_MS);
    title.loop().fire();
    EXPECT_DOUBLE_EQ(title.phase(), 2 * HeaderTitle::PHASE_STEP);
}

TEST(HeaderTitle, GlyphsTurnWhiteOnlyAboveSevenTenths) {
    const SweepText text = HeaderTitle::sweep_text("Optimize");
    EXPECT_EQ(text.width(), 8 * 18);
    const std::vector<int> centres = glyph_centres(text);
    // First centre: 4 + 9 = 13; last: 4 + 126 + 9 = 139.
    EXPECT_EQ(centres.front(), 13);
    EXPECT_EQ(centres.back(), 4 + 18 * 7 + 9);
    // Put the highlight on glyph 2's centre (h = x0 + s·W).
    const double s = (centres[2] - 4.0) / text.width();
    const SweepFrame f = sweep_frame(text, s);
    EXPECT_EQ(f.glyphs[2].colour, (Rgb{255, 255, 255}));
    EXPECT_TRUE(f.glyphs[2].has_shadow);
    EXPECT_EQ(f.glyphs[2].shadow_colour, ACCENT_DIM);
    // 18 px away: b = 0.55, lit but not white.
    EXPECT_EQ(f.glyphs[1].colour, ACCENT);
    EXPECT_EQ(f.glyphs[3].colour, ACCENT);
    // 36 px away is still lit, 54 px away is not.
    EXPECT_EQ(f.glyphs[4].colour, ACCENT);
    EXPECT_EQ(f.glyphs[5].colour, TITLE_GREY);
    EXPECT_FALSE(f.glyphs[5].has_shadow);
}

TEST(HeaderSeparator, WaitsWhileNarrowThenSweepsClippedToItsWidth) {
    QWidget parent;
    auto* sep = new HeaderSeparator(&parent);
    ASSERT_TRUE(sep->loop().is_armed());
    EXPECT_EQ(sep->phase(), 0.0) << "the first tick comes 100 ms later";
    sep->resize(3, 2);
    sep->loop().fire();
    // Each tick adds 0.04 to the phase, even while the separator is only 3 px wide; no pieces are
    // drawn then and the next delay is WAIT_MS.
    EXPECT_DOUBLE_EQ(sep->phase(), 0.04);
    EXPECT_EQ(sep->loop().last_delay(), HeaderSeparator::WAIT_MS);
    EXPECT_TRUE(sep->pieces().empty());

    sep->resize(600, 2);
    sep->loop().fire();
    EXPECT_DOUBLE_EQ(sep->phase(), 0.08);
    EXPECT_EQ(sep->loop().last_delay(), HeaderSeparator::INTERVAL_MS);
    // At 600 px there are six pieces: first the full-width base line in SEP_COLOR, last a 6 px
    // white core centred on the glow position g.
    ASSERT_EQ(sep->pieces().size(), 6u);
    EXPECT_EQ(sep->pieces()[0], (GlowPiece{0, 600, 0, 1, SEP_COLOR}));
    const int g = static_cast<int>(sweep_fraction(0.08) * 600);
    EXPECT_EQ(sep->pieces()[5], (GlowPiece{g - 3, g + 3, 0, 1, Rgb{255, 255, 255}}));
    for (const GlowPiece& p : sep->pieces()) {
        EXPECT_GE(p.x1, 0);
        EXPECT_LE(p.x2, 600);
    }
}

TEST(HeaderSeparator, SegmentsAreClippedAtBothEnds) {
    const GlowLine line = HeaderSeparator::glow_line(300);
    // Puts the glow at both ends; every piece must stay within 0..300.
    for (int g : {0, 300}) {
        for (const GlowPiece& p : glow_frame(line, g)) {
            EXPECT_GE(p.x1, 0);
            EXPECT_LE(p.x2, 300);
        }
    }
}

TEST(PageHeader, AppendsHeaderAndSeparatorAndStartsBothLoops) {
    QWidget content;
    auto* column = new QVBoxLayout(&content);
    FrameClock& clock = FrameClock::of(&content);
    const int before = clock.armed_count();
    create_page_header(&content, column, "Optimize", "Temel Sistem Optimizasyonu");
    EXPECT_EQ(content.layout()->count(), 2);
    // Exactly two new loops are armed, one under each name.
    EXPECT_EQ(clock.armed_count(), before + 2);
    EXPECT_EQ(clock.armed_count("header_title"), 1);
    EXPECT_EQ(clock.armed_count("header_separator"), 1);
    const auto labels = content.findChildren<QLabel*>();
    // The subtitle is the only QLabel; the title and separator are their own widget types.
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), "Temel Sistem Optimizasyonu");
    EXPECT_EQ(content.findChildren<HeaderTitle*>().size(), 1);
    EXPECT_EQ(content.findChildren<HeaderSeparator*>().size(), 1);
}

}  // namespace
}  // namespace kro::ui
