/*
 * Pure maths for the loading screen: window placement, fade steps, and one frame each of the logo,
 * ring and bar for a given phase or progress. The logo text and the two glow lines are built once
 * on first use and shared by every frame call. compute_logo_frame and compute_bar_frame fill
 * caller-owned frames so their vectors are reused. bar_progress_at and hand_over_ms replay the bar
 * and fade-out steps to turn them into times.
 */
#include "app/loading_maths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kro::app {
namespace {

// Python-style division: rounds towards minus infinity.
int floor_div(int a, int b) {
    // For -7 / 2, q is -3 and the remainder is -1 with the signs differing, so the result is -4.
    const int q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The non-negative remainder.
int mod_360(int a) {
    // For -30, m is -30, so the result is 330.
    const int m = a % 360;
    return m < 0 ? m + 360 : m;
}

}  // namespace

QPoint loading_position(QSize screen) {
    // A 1920 × 1080 screen gives (710, 370); a screen narrower than the window gives a negative x,
    // rounded down.
    return {floor_div(screen.width() - LOADING_W, 2), floor_div(screen.height() - LOADING_H, 2)};
}

FadeStep fade_in_step(double a) {
    // At 0.98 this shows 0.98 with next min(1, 1.05) = 1; the call at 1 shows 1 and ends.
    if (a < 1.0) return {a, std::min(1.0, a + FADE_IN_STEP)};
    return {1.0, std::nullopt};
}

std::optional<FadeStep> fade_out_step(double a) {
    // next may go below zero, for example 0.02 gives -0.05; the call after that returns none.
    if (a > 0) return FadeStep{std::max(0.0, a), a - FADE_OUT_STEP};
    return std::nullopt;
}

const ui::SweepText& logo_text() {
    // A function-local static, so the lambda runs only on the first call, and the same object is
    // returned after that.
    static const ui::SweepText t = [] {
        ui::SweepText s;
        s.runs = {{QStringLiteral("KRO OPTIMIZER"), 26, ui::STEEL, ui::AccentRule{60, 80}}};
        s.gap = 0;
        s.x0 = LOADING_W / 2 - s.width() / 2;
        s.y = 110;
        s.radius = 45;
        s.shadow = {ui::ShadowMode::under_every, ui::LOGO_SHADOW, 2, 2};
        s.lit_underlay = ui::ACCENT_DIM;
        return s;
    }();
    return t;
}

const ui::GlowLine& logo_glow() {
    static const ui::GlowLine g = [] {
        ui::GlowLine l;
        // Reads logo_text, so the span runs from 10 px before the text to 10 px after it.
        l.xa = logo_text().x0 - 10;
        l.xb = logo_text().x0 + logo_text().width() + 10;
        l.form = ui::GlowForm::line;
        l.y = logo_text().y + 20;
        l.width = 1;
        l.base = ui::NIGHT_BLUE;
        l.segments = {{30, ui::STEEL}, {15, ui::ACCENT_DIM}, {5, ui::ACCENT}, {2, ui::WHITE}};
        return l;
    }();
    return g;
}

QString logo_caption() {
    return QStringLiteral("System Optimizer");
}

QString logo_credit() {
    return QStringLiteral("crafted by the KRO developers");
}

void compute_logo_frame(double pulse, LogoFrame& out) {
    // One fraction drives both the text and the glow, which keeps the lit glyphs and the glow
    // centre in step.
    const double s = ui::sweep_fraction(pulse);
    ui::compute_sweep_frame(logo_text(), s, out.text);
    out.glow_centre = ui::glow_centre_across(logo_glow(), s);
    ui::compute_glow_frame(logo_glow(), out.glow_centre, out.glow);
}

RingFrame ring_frame(double t) {
    RingFrame f;
    // For t = 10, 573 gives 213, and -382 gives 338.
    f.a1 = mod_360(static_cast<int>(t * 57.3));
    f.a2 = mod_360(-static_cast<int>(t * 38.2));
    // y is subtracted because screen y grows downward while the angle runs counter-clockwise.
    const double theta = (f.a1 + RING_OUTER_EXTENT) * std::numbers::pi / 180.0;
    f.tip = {RING_CENTRE.x() + RING_RADIUS * std::cos(theta),
             RING_CENTRE.y() - RING_RADIUS * std::sin(theta)};
    return f;
}

const ui::GlowLine& bar_glow() {
    static const ui::GlowLine g = [] {
        ui::GlowLine l;
        l.xa = BAR_X0;
        l.xb = BAR_X1;
        l.form = ui::GlowForm::band;
        l.y0 = BAR_Y0;
        l.y1 = BAR_Y1;
        l.base = ui::BAR_TRACK;
        l.segments = {
            {18, ui::NIGHT_BLUE}, {10, ui::ACCENT_DIM}, {5, ui::ACCENT}, {2, ui::ACCENT_GLOW}};
        return l;
    }();
    return g;
}

double bar_progress_next(double progress) {
    return progress < 100 ? progress + BAR_STEP : progress;
}

int bar_fill(double progress) {
    // Progress 50 gives 320 × 0.5 = 160; a progress past 100 is clamped to the full 320.
    return static_cast<int>((BAR_X1 - BAR_X0) * std::min(progress / 100, 1.0));
}

int shown_percent(double progress) {
    return static_cast<int>(progress);
}

int status_dots(int shown) {
    // Shown 27 gives 3 and shown 35 gives 0, so the dots cycle every 32 percent.
    return (shown / 8) % 4;
}

QString percent_text(int shown) {
    return QString::number(shown) + QLatin1Char('%');
}

QString status_text(int dots) {
    return QStringLiteral("Y\u00fckleniyor") + QString(dots, QChar(0x00b7));
}

void compute_bar_frame(double progress, BarFrame& out) {
    out.fill = bar_fill(progress);
    out.shown = shown_percent(progress);
    out.dots = status_dots(out.shown);
    out.glow = out.fill > 4;
    const ui::GlowLine& line = bar_glow();
    const int head = line.xa + out.fill;
    ui::compute_glow_frame(line, head, out.pieces);
    // The fill goes over the track and under the glow; without glow, only
    // the track and the fill are drawn.
    if (!out.glow) out.pieces.resize(1);
    // The fill is inserted at index 1, between the track and the glow segments.
    if (out.fill > 0) {
        out.pieces.insert(out.pieces.begin() + 1,
                          ui::GlowPiece{line.xa, head, line.y0, line.y1, ui::ACCENT_DIM});
    }
}

double bar_progress_at(int elapsed_ms) {
    double progress = 0;
    // Frame 0 steps at elapsed 0, so 44 ms covers frames 0 to 2 and gives 2.7.
    for (int frame = 0; frame <= elapsed_ms / BAR_INTERVAL_MS && progress < 100; ++frame) {
        progress = bar_progress_next(progress);
    }
    return progress;
}

int hand_over_ms() {
    int last_bar_frame = 0;
    // Adds one interval for each step after the first that is still below 100; the result is the
    // time of the last bar frame.
    for (double p = bar_progress_next(0); p < 100; p = bar_progress_next(p)) {
        last_bar_frame += BAR_INTERVAL_MS;
    }
    int fade_steps = 0;
    // Counts the steps that set an alpha; the final call that hands over comes one interval after
    // the last of them.
    for (std::optional<FadeStep> step = fade_out_step(1.0); step;
         step = fade_out_step(*step->next)) {
        ++fade_steps;
    }
    return last_bar_frame + FADE_OUT_DELAY_MS + fade_steps * FADE_OUT_INTERVAL_MS;
}

}  // namespace kro::app
