#pragma once

// The title bar's animated title: its light-sweep text, glow line, captions
// and link hit boxes. Pure values; TitleCanvas draws them.

#include <QPoint>

#include "ui/style/sweep.h"

namespace kro::ui {

inline constexpr double TITLE_PHASE_STEP = 0.022;
inline constexpr int TITLE_INTERVAL_MS = 28;
inline constexpr int TITLE_CANVAS_WIDTH = 300;
inline constexpr int TITLE_CANVAS_HEIGHT = 56;
inline constexpr int TITLE_FONT_POINTS = 11;

// "KRO OPTIMIZER", advance 12 from x0 = 62, centre line 15, R = 35: the
// product word in the accent, a blank, the rest grey; shadow under lit glyphs.
[[nodiscard]] const SweepText& title_text();
// y = 26 over 62..218, centred on the text's highlight.
[[nodiscard]] const GlowLine& title_glow();

inline constexpr Rgb TITLE_CAPTION_COLOUR = CAPTION_BLUE;
inline constexpr int TITLE_CAPTION_Y = 48;

enum class TitleLink { none, source, chat };

// Which link box (bounds included) holds a point of the title canvas:
// x 75..145 the source link, 175..245 the chat link, y 40..56 for both.
[[nodiscard]] TitleLink title_link_at(QPoint p);

}  // namespace kro::ui
