#pragma once

// The sidebar's two light-sweep instances, the logo and the footer line, as
// pure values; SidebarLogo and SidebarFooter draw them.

#include <QString>

#include "ui/model/ui_model.h"
#include "ui/style/sweep.h"

namespace kro::ui {

inline constexpr int SIDEBAR_WIDTH = 220;
// The darker ground of the system block, its meter rows and links, and the footer.
inline constexpr Rgb SYSTEM_BG{0x07, 0x07, 0x09};

// ---- logo --------------------------------------------------------------------

inline constexpr double LOGO_PHASE_STEP = 0.02;
inline constexpr int LOGO_INTERVAL_MS = 28;
inline constexpr int LOGO_CANVAS_WIDTH = 220;
inline constexpr int LOGO_CANVAS_HEIGHT = 70;
inline constexpr int LOGO_FONT_POINTS = 18;

// The two background ovals, outer first, as bounding boxes (x1, y1)-(x2, y2).
struct LogoOval {
    int x1, y1, x2, y2;
    Rgb fill;
};
inline constexpr LogoOval LOGO_OVALS[] = {
    {10, 5, 210, 65, {0x0a, 0x12, 0x18}},
    {30, 12, 190, 58, NIGHT_BLUE},
};

inline constexpr Rgb LOGO_SECOND_WORD_BASE{0x3a, 0x3a, 0x4a};
inline constexpr Rgb LOGO_GLOW_BASE{0x08, 0x0e, 0x12};
inline constexpr Rgb LOGO_GLOW_OUTER = NIGHT_BLUE;
inline constexpr Rgb LOGO_GLOW_CORE{0xaa, 0xcc, 0xff};

inline constexpr Rgb LOGO_VERSION_COLOUR{0x1a, 0x25, 0x30};
inline constexpr int LOGO_VERSION_X = 110;
inline constexpr int LOGO_VERSION_Y = 62;
inline constexpr int LOGO_VERSION_POINTS = 7;

// "KRO" (advance 19) and "Optimizer" (advance 17), 4 px apart, centred on
// x 110 (x0 = 3, W = 214), glyph centres on y 32, R = 38. "KRO" is dim
// accent and lit by the accent rule (64, 80); "Optimizer" is grey-blue and
// lit by the grey rule (112, 143, 10); a shadow at (+1, +1) under lit glyphs.
[[nodiscard]] const SweepText& logo_text();
// A 2-px base at y 50 from x0 - 4 to x0 + W + 4, four segments centred on
// the text's highlight, the brightest on top.
[[nodiscard]] const GlowLine& logo_glow();
[[nodiscard]] QString logo_version();

// ---- footer ------------------------------------------------------------------

inline constexpr double FOOTER_PHASE_STEP = 0.03;
inline constexpr int FOOTER_INTERVAL_MS = 35;
inline constexpr int FOOTER_CANVAS_WIDTH = 220;
inline constexpr int FOOTER_CANVAS_HEIGHT = 16;
inline constexpr int FOOTER_ADVANCE = 8;
inline constexpr int FOOTER_FONT_POINTS = 7;
inline constexpr Rgb FOOTER_BASE{0x44, 0x44, 0x50};

// The footer's notice line in a language; it fits the 220-px canvas at 8 px
// a character.
[[nodiscard]] QString footer_notice(Language language);

// A notice of n characters, advance 8, centred by x0 = 110 - (8n) // 2, on
// y 8, R = 25, grey "#444450", lit by the grey rule (160, 95, 0); no shadow.
[[nodiscard]] SweepText footer_text(const QString& notice);

}  // namespace kro::ui
