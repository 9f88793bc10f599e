#pragma once

// The light-sweep text and the glow line as pure functions: an instance is a
// parameter record, a frame is computed from it and the sweep fraction s, and
// a painter (sweep_painter.h) draws the frame. No widgets here.

#include <QChar>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

#include "ui/style/palette.h"

namespace kro::ui {

// s = (sin φ + 1) / 2, from 0 to 1. A loop adds its phase step to φ before it
// computes a frame, so the first frame is drawn at φ = one step.
[[nodiscard]] double sweep_fraction(double phi);

// Lit rules: colour of a lit glyph from its brightness b in (0, 1].
// Accent: (int(74 + kr·b), int(144 + kg·b), int(226 + 29·b)), each clamped to 255.
struct AccentRule {
    double kr = 0;
    double kg = 0;
};
// Grey: v = int(m + k·b); (v, v, min(255, v + e)).
struct GreyRule {
    double m = 0;
    double k = 0;
    int e = 0;
};
// Threshold: `above` when b > threshold (strictly), else `below`.
struct ThresholdRule {
    double threshold = 0;
    Rgb above;
    Rgb below;
};
using LitRule = std::variant<AccentRule, GreyRule, ThresholdRule>;

[[nodiscard]] Rgb lit_colour(const LitRule& rule, double b);

// A run of glyphs sharing an advance, a base colour and a lit rule. One glyph
// per UTF-16 unit; a blank keeps its cell and draws nothing.
struct SweepRun {
    QString text;
    int advance = 0;
    Rgb base;
    LitRule lit;
};

enum class ShadowMode { none, under_lit, under_every };

struct SweepShadow {
    ShadowMode mode = ShadowMode::none;
    Rgb colour;
    int dx = 0;
    int dy = 0;
};

// One light-sweep text instance. Runs follow each other left to right with
// `gap` pixels between consecutive runs.
struct SweepText {
    std::vector<SweepRun> runs;
    int gap = 0;
    int x0 = 0;         // left edge of the row
    int y = 0;          // centre line of the glyphs
    double radius = 1;  // R: a glyph brightens while |cx - h| < R
    SweepShadow shadow;
    // When set, a lit glyph is first drawn in this colour at its own place and
    // then again in its lit colour.
    std::optional<Rgb> lit_underlay;

    // W: all advances plus the gaps between runs.
    [[nodiscard]] int width() const;
    [[nodiscard]] int glyph_count() const;
};

// The glyph centres in row order: cell start + advance // 2.
[[nodiscard]] std::vector<int> glyph_centres(const SweepText& text);

struct SweepGlyph {
    QChar ch;
    int cx = 0;
    int y = 0;
    Rgb colour;
    double brightness = 0;  // 0 when not lit
    std::optional<Rgb> underlay;
    bool has_shadow = false;
    int shadow_x = 0;
    int shadow_y = 0;
    Rgb shadow_colour;

    [[nodiscard]] bool lit() const { return brightness > 0; }
    [[nodiscard]] bool blank() const { return ch.isSpace(); }
};

// One frame: the highlight position h and every glyph in row order. Drawing
// order: with ShadowMode::under_every all shadows first, then the glyphs;
// otherwise per glyph its shadow (if any), its underlay (if any), the glyph.
struct SweepFrame {
    double h = 0;
    ShadowMode shadow_mode = ShadowMode::none;
    std::vector<SweepGlyph> glyphs;
};

// Fills `out` (reusing its storage) with the frame of `text` at sweep fraction s.
void compute_sweep_frame(const SweepText& text, double s, SweepFrame& out);
[[nodiscard]] SweepFrame sweep_frame(const SweepText& text, double s);

// ---- glow line -------------------------------------------------------------

struct GlowSegment {
    int r = 0;  // half-width
    Rgb colour;
};

enum class GlowForm { line, band };

// A line at `y` of `width` (segments are always 1 px), or a band from y0 to y1
// (segments are as high as the band), over the span xa..xb.
struct GlowLine {
    int xa = 0;
    int xb = 0;
    GlowForm form = GlowForm::line;
    int y = 0;
    int width = 1;
    int y0 = 0;
    int y1 = 0;
    Rgb base;
    std::vector<GlowSegment> segments;  // widest first
};

// A filled rectangle [x1, x2) × [y1, y2) in pixels.
struct GlowPiece {
    int x1 = 0;
    int x2 = 0;
    int y1 = 0;
    int y2 = 0;
    Rgb colour;
    friend bool operator==(const GlowPiece&, const GlowPiece&) = default;
};

// The base across the span, then each segment over [max(xa, g - r), min(xb, g + r)),
// in list order. Segments never leave the span; an empty one is left out.
void compute_glow_frame(const GlowLine& line, int g, std::vector<GlowPiece>& out);
[[nodiscard]] std::vector<GlowPiece> glow_frame(const GlowLine& line, int g);

// Where the centre comes from: the text's highlight (int(h)), or the sweep
// across the line's own span (int(xa + s·(xb - xa))).
[[nodiscard]] int glow_centre_at_highlight(double h);
[[nodiscard]] int glow_centre_across(const GlowLine& line, double s);

}  // namespace kro::ui
