#pragma once

// The loading screen as pure values: where the window goes, its fades, and
// one frame of each of its three loops (logo, ring, bar) for a given phase or
// progress. LoadingCanvas paints them; nothing here touches a widget.

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "ui/style/palette.h"
#include "ui/style/sweep.h"

namespace kro::app {

inline constexpr int LOADING_W = 500;
inline constexpr int LOADING_H = 340;
// Width and height of the ellipse that rounds each corner.
inline constexpr int LOADING_CORNER = 32;

inline constexpr int CORNERS_DELAY_MS = 100;
inline constexpr int FADE_IN_DELAY_MS = 50;
inline constexpr int FADE_IN_INTERVAL_MS = 18;
inline constexpr double FADE_IN_STEP = 0.07;
inline constexpr int FADE_OUT_DELAY_MS = 300;
inline constexpr int FADE_OUT_INTERVAL_MS = 20;
inline constexpr double FADE_OUT_STEP = 0.07;

inline constexpr int LOGO_INTERVAL_MS = 28;
inline constexpr double LOGO_PHASE_STEP = 0.028;
inline constexpr int LOGO_FONT_POINTS = 24;
inline constexpr int RING_INTERVAL_MS = 16;
inline constexpr double RING_PHASE_STEP = 0.06;
inline constexpr int BAR_INTERVAL_MS = 22;
inline constexpr double BAR_STEP = 0.9;

// Top-left corner that centres the window on a screen of that size, each
// coordinate rounded down (also where the screen is smaller than the window).
[[nodiscard]] QPoint loading_position(QSize screen);

// ---- fades ------------------------------------------------------------------

// One step of a fade: the alpha to give the window now, and the argument of
// the next step (none: the fade has ended).
struct FadeStep {
    double alpha = 0;
    std::optional<double> next;
};

// Below 1: show `a`, next min(1, a + 0.07). From 1 on: show 1 and end.
[[nodiscard]] FadeStep fade_in_step(double a);
// Above 0: show max(0, a), next a - 0.07. Otherwise none: time to destroy the
// window.
[[nodiscard]] std::optional<FadeStep> fade_out_step(double a);

// ---- background -------------------------------------------------------------

struct CornerGlow {
    int r = 0;
    ui::Rgb colour;
};
// Quarter discs on the top-right and bottom-left corners, largest first.
inline constexpr std::array<CornerGlow, 5> CORNER_GLOWS{{
    {180, ui::CORNER_GLOW_1},
    {120, ui::CORNER_GLOW_2},
    {70, ui::CORNER_GLOW_3},
    {35, ui::CORNER_GLOW_4},
    {15, ui::ACCENT_DIM},
}};
inline constexpr int GRID_STEP = 40;

// ---- logo -------------------------------------------------------------------

// "KRO OPTIMIZER": 13 cells of 26 px from x 81 (centres 94..406) on y 110,
// R = 45, every glyph over a shadow at (+2, +2), lit glyphs over an
// ACCENT_DIM copy.
[[nodiscard]] const ui::SweepText& logo_text();
// y 130 over 71..429, centred by the sweep across that span.
[[nodiscard]] const ui::GlowLine& logo_glow();

inline constexpr QPoint LOGO_CAPTION_AT{250, 148};
inline constexpr QPoint LOGO_CREDIT_AT{250, 166};
[[nodiscard]] QString logo_caption();
[[nodiscard]] QString logo_credit();

struct LogoFrame {
    ui::SweepFrame text;
    int glow_centre = 0;
    std::vector<ui::GlowPiece> glow;
};

// The frame at phase `pulse` (storage reused).
void compute_logo_frame(double pulse, LogoFrame& out);

// ---- ring -------------------------------------------------------------------

inline constexpr QPoint RING_CENTRE{250, 210};
inline constexpr int RING_RADIUS = 28;
inline constexpr int RING_OUTER_EXTENT = 220;
inline constexpr int RING_INNER_RADIUS = 18;
inline constexpr int RING_INNER_EXTENT = 140;

struct TipDot {
    int r = 0;
    ui::Rgb colour;
};
// Drawn in this order, centred on the tip of the outer arc.
inline constexpr std::array<TipDot, 4> RING_TIP_DOTS{{
    {6, ui::NIGHT_BLUE},
    {4, ui::ACCENT_DIM},
    {2, ui::ACCENT},
    {1, ui::WHITE},
}};

struct RingFrame {
    int a1 = 0;  // start of the outer arc, degrees counter-clockwise from 3 o'clock
    int a2 = 0;  // start of the inner arc, 0..359
    QPointF tip;
};

// a1 = int(t · 57.3) mod 360; a2 = -int(t · 38.2) mod 360, never negative;
// the tip at a1 + 220 degrees on the outer radius.
[[nodiscard]] RingFrame ring_frame(double t);

// ---- bar --------------------------------------------------------------------

inline constexpr int BAR_X0 = 90;
inline constexpr int BAR_X1 = 410;
inline constexpr int BAR_Y0 = 255;
inline constexpr int BAR_Y1 = 258;
inline constexpr QPoint BAR_PERCENT_AT{250, 269};
inline constexpr QPoint BAR_STATUS_AT{250, 285};

// Track 90..410 × 255..258; its glow segments sit on the end of the fill.
[[nodiscard]] const ui::GlowLine& bar_glow();

// Adds 0.9 while below 100.
[[nodiscard]] double bar_progress_next(double progress);
// int(320 · min(progress / 100, 1)).
[[nodiscard]] int bar_fill(double progress);
// The whole part of the progress, as the percentage shows it.
[[nodiscard]] int shown_percent(double progress);
// (shown // 8) mod 4.
[[nodiscard]] int status_dots(int shown);
[[nodiscard]] QString percent_text(int shown);
// "Yükleniyor" and that many middle dots.
[[nodiscard]] QString status_text(int dots);

struct BarFrame {
    int fill = 0;
    int shown = 0;
    int dots = 0;
    bool glow = false;                  // the head glow is drawn (fill > 4)
    std::vector<ui::GlowPiece> pieces;  // track, fill, glow segments, in drawing order
};

void compute_bar_frame(double progress, BarFrame& out);

// ---- the schedule -------------------------------------------------------------

// With less motion the bar steps this often, without fades.
inline constexpr int STILL_BAR_INTERVAL_MS = 250;
// The progress the bar has `elapsed_ms` after its first frame (which is at 0).
[[nodiscard]] double bar_progress_at(int elapsed_ms);
// From the bar's first frame to the hand-over: the bar's last frame, the
// pause before the fade-out and every step of the fade-out (3042 ms).
[[nodiscard]] int hand_over_ms();

}  // namespace kro::app
