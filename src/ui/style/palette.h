#pragma once

#include <QColor>
#include <string>

namespace kro::ui {

// One colour as three components. Components outside 0..255 are clamped
// wherever the colour is formatted or handed to Qt.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// The shared palette: every colour of the program is one of these or a literal
// of the widget that uses it.
inline constexpr Rgb BG{0x0d, 0x0f, 0x12};
inline constexpr Rgb SIDEBAR_BG{0x0a, 0x0c, 0x10};
inline constexpr Rgb CARD_BG{0x14, 0x16, 0x18};
inline constexpr Rgb CARD_HOVER{0x1a, 0x1d, 0x22};
inline constexpr Rgb ACCENT{0x4a, 0x90, 0xe2};
inline constexpr Rgb ACCENT_DIM{0x2a, 0x4a, 0x6a};
inline constexpr Rgb ACCENT_GLOW{0x6b, 0xb0, 0xff};
inline constexpr Rgb TEXT{0xe8, 0xea, 0xee};
inline constexpr Rgb TEXT_DIM{0x40, 0x44, 0x48};
inline constexpr Rgb TEXT_MUTED{0x60, 0x64, 0x68};
inline constexpr Rgb SEP_COLOR{0x1e, 0x22, 0x26};
inline constexpr Rgb TOGGLE_OFF{0x1e, 0x22, 0x26};
inline constexpr Rgb ACTIVE_TINT{0x0d, 0x14, 0x18};
inline constexpr Rgb ACTIVE_BORDER{0x4a, 0x90, 0xe2};

// Two literals that several widgets share: white text and knobs, and the pink
// of Undo, of the No button, of the pressed close button and of failures.
inline constexpr Rgb WHITE{0xff, 0xff, 0xff};
inline constexpr Rgb PINK{0xc9, 0x18, 0x5b};

// The literals of single widgets, each named once here.
inline constexpr Rgb BLACK{0x00, 0x00, 0x00};
inline constexpr Rgb TITLE_GREY{0x88, 0x88, 0x98};    // resting glyphs of titles
inline constexpr Rgb TITLE_SHADOW{0x00, 0x05, 0x08};  // under lit title glyphs
inline constexpr Rgb NIGHT_BLUE{0x10, 0x18, 0x20};    // the title's glow line, particles
inline constexpr Rgb GLOW_HAZE{0x15, 0x20, 0x28};     // outer segment of the title's glow
inline constexpr Rgb STEEL{0x1a, 0x2a, 0x3a};         // hovered on-card border, particles
inline constexpr Rgb CAPTION_BLUE{0x5a, 0x7a, 0x9a};  // the title's link captions
inline constexpr Rgb CLOSE_TEXT{0x2a, 0x2a, 0x32};
inline constexpr Rgb CLOCK_TEXT{0x2e, 0x2e, 0x38};
inline constexpr Rgb UNDO_HOVER{0xd0, 0x1f, 0x68};
inline constexpr Rgb UNDO_PRESSED{0xa0, 0x15, 0x48};
inline constexpr Rgb DISABLED_BUTTON{0x2a, 0x2a, 0x35};
// The strip that warns about missing rights or another account: a dark plum
// band under a pink line, its text a light pink that reads at about 10:1 on it
// (and on BG, where the confirmation boxes repeat the warning).
inline constexpr Rgb NOTICE_BG{0x1a, 0x0d, 0x14};
inline constexpr Rgb NOTICE_LINE = PINK;
inline constexpr Rgb NOTICE_TEXT{0xf2, 0xa7, 0xc0};
inline constexpr Rgb TRACK_OFF_INNER{0x11, 0x11, 0x16};  // toggle track when off
inline constexpr Rgb KNOB_HIGHLIGHT{0xf0, 0xf0, 0xf0};
inline constexpr Rgb CARD_BORDER_HOVER{0x22, 0x22, 0x26};
inline constexpr Rgb CARD_HOVER_ON{0x0e, 0x14, 0x18};
inline constexpr Rgb PARTICLE_PLUM{0x1a, 0x00, 0x10};
inline constexpr Rgb PARTICLE_WINE{0x4a, 0x00, 0x22};
inline constexpr Rgb SEP_GLOW_OUTER{0x1a, 0x00, 0x0e};  // the header separator's glow band
inline constexpr Rgb SEP_GLOW_MIDDLE{0x5a, 0x00, 0x28};

// The loading screen's own shades, from the corner glows inwards to its texts.
inline constexpr Rgb CORNER_GLOW_1{0x05, 0x0d, 0x12};
inline constexpr Rgb CORNER_GLOW_2{0x08, 0x11, 0x18};
inline constexpr Rgb CORNER_GLOW_3{0x0e, 0x18, 0x20};
inline constexpr Rgb CORNER_GLOW_4{0x12, 0x22, 0x30};
inline constexpr Rgb LOADING_GRID{0x0f, 0x12, 0x14};
inline constexpr Rgb LOGO_SHADOW{0x05, 0x05, 0x05};
// The caption under the logo and the percentage under the bar.
inline constexpr Rgb CAPTION_SLATE{0x2a, 0x3a, 0x4a};
inline constexpr Rgb CREDIT_BLUE{0x4a, 0x7a, 0xaa};
inline constexpr Rgb BAR_TRACK{0x0e, 0x0e, 0x16};

// "#" and two lower-case hexadecimal digits per component, each clamped to
// 0..255 first: colour_hex(10, 0, 255) == "#0a00ff".
[[nodiscard]] std::string colour_hex(int r, int g, int b);
[[nodiscard]] std::string colour_hex(Rgb c);

// Reads "#rrggbb" (either case); anything else gives black. For colour
// literals written the way the rest of the program writes them.
[[nodiscard]] Rgb parse_hex(std::string_view hex);

[[nodiscard]] QColor qcolor(Rgb c);

// A style-sheet colour value, "#rrggbb".
[[nodiscard]] QString css(Rgb c);

}  // namespace kro::ui
