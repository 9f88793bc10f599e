#pragma once

#include <QFont>

namespace kro::ui {

// The interface family ("Segoe UI") at `points`, optionally bold and/or italic.
[[nodiscard]] QFont ui_font(int points, bool bold = false, bool italic = false);

// The logo family ("Arial Black"), always bold, for the animated titles.
[[nodiscard]] QFont logo_font(int points);

// The interface family at `points` for pictographs: the colour-emoji family
// is asked for by name, first, so emoji come out in colour; a text family
// that merely falls back to one would pick monochrome glyphs where it has
// them (DejaVu Sans has a plain gear and stopwatch).
[[nodiscard]] QFont emoji_font(int points);

// Registers stand-ins for the two families where they are not installed
// (Linux: Open Sans / Noto Sans / DejaVu Sans). Call once after the
// QApplication exists; calling again does nothing.
void install_font_substitutes();

inline constexpr const char* UI_FAMILY = "Segoe UI";
inline constexpr const char* LOGO_FAMILY = "Arial Black";
// Windows' colour-emoji family, and the one Linux distributions ship.
inline constexpr const char* EMOJI_FAMILY = "Segoe UI Emoji";
inline constexpr const char* EMOJI_FAMILY_LINUX = "Noto Color Emoji";

}  // namespace kro::ui
