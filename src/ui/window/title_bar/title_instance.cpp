/*
 * Builds, once each on first use, the title's sweep text and its glow line, and maps canvas points
 * to link boxes. The glow line is derived from the text and spans exactly from x0 to x0 plus the
 * text's width.
 */
#include "ui/window/title_bar/title_instance.h"

namespace kro::ui {

const SweepText& title_text() {
    static const SweepText t = [] {
        SweepText s;
        const Rgb grey_base = TITLE_GREY;
        s.runs = {
            {QStringLiteral("KRO"), 12, ACCENT, AccentRule{96, 112}},
            {QStringLiteral(" "), 12, grey_base, GreyRule{136, 119, 12}},
            {QStringLiteral("OPTIMIZER"), 12, grey_base, GreyRule{136, 119, 12}},
        };
        s.gap = 0;
        // This centres the row on x = 140. With the header's x0 = 62, the width is 156, which is
        // thirteen characters at advance 12.
        s.x0 = 140 - s.width() / 2;
        s.y = 15;
        s.radius = 35;
        s.shadow = {ShadowMode::under_lit, TITLE_SHADOW, 1, 1};
        return s;
    }();
    return t;
}

const GlowLine& title_glow() {
    static const GlowLine g = [] {
        GlowLine l;
        l.xa = title_text().x0;
        l.xb = title_text().x0 + title_text().width();
        l.form = GlowForm::line;
        l.y = 26;
        l.width = 1;
        l.base = NIGHT_BLUE;
        l.segments = {{20, GLOW_HAZE}, {10, ACCENT_DIM}, {3, ACCENT}};
        return l;
    }();
    return g;
}

TitleLink title_link_at(QPoint p) {
    // For example, (100, 45) is in the source box; (160, 45) falls in the gap between the boxes,
    // and (100, 39) is above both, so those two give none.
    if (p.y() < 40 || p.y() > 56) return TitleLink::none;
    if (p.x() >= 75 && p.x() <= 145) return TitleLink::source;
    if (p.x() >= 175 && p.x() <= 245) return TitleLink::chat;
    return TitleLink::none;
}

}  // namespace kro::ui
