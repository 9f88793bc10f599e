#pragma once

// Draws the frames of sweep.h with QPainter. One GlyphCache per instance keeps
// the laid-out glyphs and their sizes so that a frame allocates nothing.

#include <QFont>
#include <QPainter>
#include <QStaticText>
#include <vector>

#include "ui/style/sweep.h"

namespace kro::ui {

// Laid-out single characters of one font, each drawn anchored at its centre
// (its advance and line height centred on the point, as a text item anchored
// at its centre).
class GlyphCache {
  public:
    explicit GlyphCache(const QFont& font);

    [[nodiscard]] const QFont& font() const { return font_; }
    // Draws nothing when `area` is given and the glyph's ink lies outside it:
    // a partial repaint then costs only the glyphs it touches.
    void draw_centred(QPainter& p, QChar ch, int cx, int cy, const QRect& area = QRect());

  private:
    struct Entry {
        QChar ch;
        QStaticText text;
        int half_width = 0;
        QRect ink;  // about the centre, with a pixel of antialiasing round it
    };
    Entry& entry(QChar ch);

    QFont font_;
    int half_height_ = 0;
    std::vector<Entry> entries_;
};

// A fixed caption (a link label, a version string) laid out once.
class CachedText {
  public:
    CachedText(const QString& text, const QFont& font);

    // Anchored at its centre, or at its left end and vertically centred.
    void draw_centred(QPainter& p, int cx, int cy) const;
    void draw_left(QPainter& p, int x, int cy) const;
    [[nodiscard]] int width() const { return width_; }

  private:
    QFont font_;
    QStaticText text_;
    int width_ = 0;
    int height_ = 0;
};

// The glyphs of a frame, shadows and underlays included, in drawing order.
// The painter's font is set to the cache's font. With `area` (the rectangle
// being repainted) glyphs wholly outside it are skipped.
void paint_sweep(QPainter& p, const SweepFrame& frame, GlyphCache& glyphs,
                 const QRect& area = QRect());

// The glow pieces as filled rectangles, in order.
void paint_glow(QPainter& p, const std::vector<GlowPiece>& pieces);

}  // namespace kro::ui
