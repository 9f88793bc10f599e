/*
 * Draws sweep text one glyph at a time from prepared static texts, and fixed labels from one
 * prepared text each. GlyphCache prepares each character on first use and keeps its half advance
 * and padded ink box, so glyphs outside the repainted area can be skipped. paint_sweep draws
 * shadows, underlays and faces in a set order; paint_glow fills the glow pieces.
 */
#include "ui/toolkit/sweep_painter.h"

#include <QFontMetrics>

namespace kro::ui {

GlyphCache::GlyphCache(const QFont& font) : font_(font) {
    const QFontMetrics fm(font_);
    half_height_ = fm.height() / 2;
    entries_.reserve(32);
}

GlyphCache::Entry& GlyphCache::entry(QChar ch) {
    for (Entry& e : entries_) {
        if (e.ch == ch) return e;
    }
    Entry e;
    e.ch = ch;
    e.text = QStaticText(QString(ch));
    e.text.setTextFormat(Qt::PlainText);
    e.text.setPerformanceHint(QStaticText::AggressiveCaching);
    e.text.prepare(QTransform(), font_);
    const QFontMetrics fm(font_);
    // The half advance is truncated: an advance of 9 gives 4, matching the origin glyph_box
    // assumes.
    e.half_width = fm.horizontalAdvance(ch) / 2;
    // The text's top-left is drawn half an advance left of and half a line
    // above the centre; its ink is the glyph's box below the ascent.
    e.ink = fm.boundingRect(ch)
                .translated(-e.half_width, fm.ascent() - half_height_)
                .adjusted(-2, -2, 2, 2);
    entries_.push_back(std::move(e));
    return entries_.back();
}

void GlyphCache::draw_centred(QPainter& p, QChar ch, int cx, int cy, const QRect& area) {
    if (ch.isSpace()) return;
    const Entry& e = entry(ch);
    // An invalid area, such as a default QRect, means draw everything; otherwise a glyph whose
    // padded ink misses the area is skipped.
    if (area.isValid() && !area.intersects(e.ink.translated(cx, cy))) return;
    p.drawStaticText(cx - e.half_width, cy - half_height_, e.text);
}

CachedText::CachedText(const QString& text, const QFont& font) : font_(font), text_(text) {
    text_.setTextFormat(Qt::PlainText);
    text_.setPerformanceHint(QStaticText::AggressiveCaching);
    text_.prepare(QTransform(), font_);
    const QFontMetrics fm(font_);
    width_ = fm.horizontalAdvance(text);
    height_ = fm.height();
}

void CachedText::draw_centred(QPainter& p, int cx, int cy) const {
    // Setting the prepared font keeps the painter from laying the text out again with another
    // font.
    p.setFont(font_);
    p.drawStaticText(cx - width_ / 2, cy - height_ / 2, text_);
}

void CachedText::draw_left(QPainter& p, int x, int cy) const {
    p.setFont(font_);
    p.drawStaticText(x, cy - height_ / 2, text_);
}

void paint_sweep(QPainter& p, const SweepFrame& frame, GlyphCache& glyphs, const QRect& area) {
    p.setFont(glyphs.font());
    // In this mode every shadow is drawn before any face, so no shadow can cover a neighbouring
    // glyph; otherwise each glyph's shadow goes just before its own face.
    if (frame.shadow_mode == ShadowMode::under_every) {
        for (const SweepGlyph& g : frame.glyphs) {
            if (!g.has_shadow) continue;
            p.setPen(qcolor(g.shadow_colour));
            glyphs.draw_centred(p, g.ch, g.shadow_x, g.shadow_y, area);
        }
    }
    for (const SweepGlyph& g : frame.glyphs) {
        if (g.blank()) continue;
        if (g.has_shadow && frame.shadow_mode != ShadowMode::under_every) {
            p.setPen(qcolor(g.shadow_colour));
            glyphs.draw_centred(p, g.ch, g.shadow_x, g.shadow_y, area);
        }
        // The underlay sits at the face's own place and is painted first, so the face covers it.
        if (g.underlay) {
            p.setPen(qcolor(*g.underlay));
            glyphs.draw_centred(p, g.ch, g.cx, g.y, area);
        }
        p.setPen(qcolor(g.colour));
        glyphs.draw_centred(p, g.ch, g.cx, g.y, area);
    }
}

void paint_glow(QPainter& p, const std::vector<GlowPiece>& pieces) {
    for (const GlowPiece& piece : pieces) {
        // x2 and y2 are exclusive, so width and height are plain differences.
        p.fillRect(piece.x1, piece.y1, piece.x2 - piece.x1, piece.y2 - piece.y1,
                   qcolor(piece.colour));
    }
}

}  // namespace kro::ui
