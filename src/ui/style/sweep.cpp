/*
 * Computes light-sweep text frames and glow-line frames as plain data. For sweep fraction s, the
 * highlight sits at h = x0 + s·W. A glyph whose centre lies within the radius of h is lit with
 * brightness 1 - d/R and coloured by its run's lit rule; other glyphs keep the base colour, and
 * shadows follow the shadow mode. A glow frame is the base rectangle plus each segment clipped to
 * the span around a centre g.
 */
#include "ui/style/sweep.h"

#include <algorithm>
#include <cmath>

namespace kro::ui {
namespace {

// Truncation toward zero, clamped into a colour component.
int component(double v) {
    return std::clamp(static_cast<int>(v), 0, 255);
}

template <class... Ts>
struct overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

}  // namespace

double sweep_fraction(double phi) {
    // φ = 0 gives 0.5, φ = π/2 gives 1 and φ = -π/2 gives 0.
    return (std::sin(phi) + 1.0) / 2.0;
}

Rgb lit_colour(const LitRule& rule, double b) {
    return std::visit(
        overloaded{
            [b](const AccentRule& r) {
                return Rgb{component(74 + r.kr * b), component(144 + r.kg * b),
                           component(226 + 29 * b)};
            },
            [b](const GreyRule& r) {
                const int v = component(r.m + r.k * b);
                // With m = 100, k = 50, e = 10 and b = 0.5, v is 125 and the colour is (125, 125,
                // 135).
                return Rgb{v, v, std::min(255, v + r.e)};
            },
            [b](const ThresholdRule& r) { return b > r.threshold ? r.above : r.below; },
        },
        rule);
}

int SweepText::width() const {
    int w = 0;
    for (const SweepRun& run : runs) w += run.advance * static_cast<int>(run.text.size());
    // Runs "AB" at advance 10 and "C" at advance 8, with gap 6, give 20 + 8 + 6 = 34. No runs give
    // 0.
    if (!runs.empty()) w += gap * static_cast<int>(runs.size() - 1);
    return w;
}

int SweepText::glyph_count() const {
    int n = 0;
    for (const SweepRun& run : runs) n += static_cast<int>(run.text.size());
    return n;
}

std::vector<int> glyph_centres(const SweepText& text) {
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(text.glyph_count()));
    int cell = text.x0;
    for (std::size_t r = 0; r < text.runs.size(); ++r) {
        if (r > 0) cell += text.gap;
        const SweepRun& run = text.runs[r];
        for (qsizetype i = 0; i < run.text.size(); ++i) {
            // The centre uses integer halving. For the runs above, starting from x0 = 0, the
            // centres are 5, 15 and 32.
            out.push_back(cell + run.advance / 2);
            cell += run.advance;
        }
    }
    return out;
}

void compute_sweep_frame(const SweepText& text, double s, SweepFrame& out) {
    out.h = text.x0 + s * text.width();
    out.shadow_mode = text.shadow.mode;
    out.glyphs.clear();
    int cell = text.x0;
    for (std::size_t r = 0; r < text.runs.size(); ++r) {
        if (r > 0) cell += text.gap;
        const SweepRun& run = text.runs[r];
        // Blanks still take their cell and get a glyph entry, so positions stay aligned with
        // glyph_centres.
        for (const QChar ch : run.text) {
            SweepGlyph g;
            g.ch = ch;
            g.cx = cell + run.advance / 2;
            g.y = text.y;
            cell += run.advance;
            // With R = 20, h = 10 and cx = 5, d is 5 and the brightness is 0.75. At d = R exactly,
            // the glyph stays unlit.
            const double d = std::abs(g.cx - out.h);
            if (d < text.radius) {
                g.brightness = 1.0 - d / text.radius;
                g.colour = lit_colour(run.lit, g.brightness);
                g.underlay = text.lit_underlay;
            } else {
                g.colour = run.base;
            }
            const bool shadowed = text.shadow.mode == ShadowMode::under_every ||
                                  (text.shadow.mode == ShadowMode::under_lit && g.lit());
            if (shadowed) {
                g.has_shadow = true;
                g.shadow_x = g.cx + text.shadow.dx;
                g.shadow_y = g.y + text.shadow.dy;
                g.shadow_colour = text.shadow.colour;
            }
            out.glyphs.push_back(g);
        }
    }
}

SweepFrame sweep_frame(const SweepText& text, double s) {
    SweepFrame f;
    compute_sweep_frame(text, s, f);
    return f;
}

void compute_glow_frame(const GlowLine& line, int g, std::vector<GlowPiece>& out) {
    out.clear();
    int y1 = line.y0;
    int y2 = line.y1;
    int seg_y1 = y1;
    int seg_y2 = y2;
    if (line.form == GlowForm::line) {
        // A line of width 4 at y = 10 gives a base from 8 to 12, while its segments cover only row
        // 10.
        y1 = line.y - line.width / 2;
        y2 = y1 + line.width;
        seg_y1 = line.y;
        seg_y2 = line.y + 1;
    }
    out.push_back({line.xa, line.xb, y1, y2, line.base});
    for (const GlowSegment& seg : line.segments) {
        const int x1 = std::max(line.xa, g - seg.r);
        const int x2 = std::min(line.xb, g + seg.r);
        // With xa = 0, xb = 100, g = 95 and r = 10, the segment spans 85 to 100.
        if (x2 > x1) out.push_back({x1, x2, seg_y1, seg_y2, seg.colour});
    }
}

std::vector<GlowPiece> glow_frame(const GlowLine& line, int g) {
    std::vector<GlowPiece> out;
    compute_glow_frame(line, g, out);
    return out;
}

int glow_centre_at_highlight(double h) {
    return static_cast<int>(h);
}

int glow_centre_across(const GlowLine& line, double s) {
    return static_cast<int>(line.xa + s * (line.xb - line.xa));
}

}  // namespace kro::ui
