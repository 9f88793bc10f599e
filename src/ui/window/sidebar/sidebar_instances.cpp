/*
 * Builds the sweep values for the logo and the footer. The logo text and its glow are each
 * computed once, in function-local statics on first call. footer_text builds a fresh value for
 * every notice it is given.
 */
#include "ui/window/sidebar/sidebar_instances.h"

namespace kro::ui {

const SweepText& logo_text() {
    static const SweepText t = [] {
        SweepText s;
        s.runs = {
            {QStringLiteral("KRO"), 19, ACCENT_DIM, AccentRule{64, 80}},
            {QStringLiteral("Optimizer"), 17, LOGO_SECOND_WORD_BASE, GreyRule{112, 143, 10}},
        };
        s.gap = 4;
        // Centring, worked from the header's W = 214: x0 = 110 - 107 = 3.
        s.x0 = SIDEBAR_WIDTH / 2 - s.width() / 2;
        s.y = 32;
        s.radius = 38;
        s.shadow = {ShadowMode::under_lit, TITLE_SHADOW, 1, 1};
        return s;
    }();
    return t;
}

const GlowLine& logo_glow() {
    static const GlowLine g = [] {
        GlowLine l;
        // Wider than the row by 4 px at each end.
        l.xa = logo_text().x0 - 4;
        // The glow reads logo_text(), so the text's static is always built before the glow's.
        l.xb = logo_text().x0 + logo_text().width() + 4;
        l.form = GlowForm::line;
        l.y = 50;
        l.width = 2;
        l.base = LOGO_GLOW_BASE;
        l.segments = {{28, LOGO_GLOW_OUTER}, {14, ACCENT_DIM}, {5, ACCENT}, {2, LOGO_GLOW_CORE}};
        return l;
    }();
    return g;
}

QString logo_version() {
    return QStringLiteral("v2.0");
}

QString footer_notice(Language language) {
    // At most 27 characters: 8 px each within the 220-px canvas.
    return language == Language::tr ? QStringLiteral("Sorumluluk kullanıcıdadır")
                                    : QStringLiteral("Use at your own risk");
}

SweepText footer_text(const QString& notice) {
    SweepText s;
    s.runs = {{notice, FOOTER_ADVANCE, FOOTER_BASE, GreyRule{160, 95, 0}}};
    s.gap = 0;
    // Worked example: "Use at your own risk" has 20 characters at advance 8 and gap 0, so it is
    // 160 px wide. That gives x0 = 110 - 80 = 30.
    s.x0 = SIDEBAR_WIDTH / 2 - s.width() / 2;
    s.y = 8;
    s.radius = 25;
    s.shadow = {};
    return s;
}

}  // namespace kro::ui
