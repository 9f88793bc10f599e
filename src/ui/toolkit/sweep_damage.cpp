/*
 * Works out what to repaint between two sweep or glow frames by comparing entries index by index
 * and joining the boxes of those that changed; an empty rectangle means nothing changed.
 */
#include "ui/toolkit/sweep_damage.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>

namespace kro::ui {
namespace {

bool same_look(const SweepGlyph& a, const SweepGlyph& b) {
    // Position and character are not compared, because frames of one instance share them. A shadow
    // colour counts only when the glyph has a shadow.
    return a.colour == b.colour && a.has_shadow == b.has_shadow &&
           (!a.has_shadow || a.shadow_colour == b.shadow_colour) && a.underlay == b.underlay;
}

QRect piece_rect(const GlowPiece& p) {
    // x2 and y2 are one past the piece, while QRect's corner point is inclusive: x1 10 and x2 14
    // cover 10 to 13.
    return {QPoint(p.x1, p.y1), QPoint(p.x2 - 1, p.y2 - 1)};
}

}  // namespace

QSize glyph_box(const QFont& font, const QString& chars, int shadow) {
    const QFontMetrics fm(font);
    int half = 0;
    for (const QChar ch : chars) {
        // GlyphCache puts the origin half an advance left of the centre.
        const int origin = -fm.horizontalAdvance(ch) / 2;
        const QRect ink = fm.boundingRect(ch);
        // ink.right() is inclusive, hence the +1. Example: an advance of 9 gives origin -4; ink
        // from 1 to 7 gives a half of 4, and shadow 2 makes the width 2 × (4 + 3) = 14.
        half = std::max({half, std::abs(origin + ink.left()), std::abs(origin + ink.right() + 1)});
    }
    const int margin = std::abs(shadow) + 1;
    return {2 * (half + margin), fm.height() + 2 * margin};
}

QRect sweep_damage(const SweepFrame& before, const SweepFrame& after, QSize glyph_box) {
    QRect damage;
    const std::size_t n = std::min(before.glyphs.size(), after.glyphs.size());
    for (std::size_t i = 0; i < n; ++i) {
        const SweepGlyph& g = after.glyphs[i];
        if (g.blank() || same_look(before.glyphs[i], g)) continue;
        damage |= QRect(g.cx - glyph_box.width() / 2, g.y - glyph_box.height() / 2,
                        glyph_box.width(), glyph_box.height());
    }
    return damage;
}

QRect glow_damage(const std::vector<GlowPiece>& before, const std::vector<GlowPiece>& after) {
    QRect damage;
    const std::size_t n = std::max(before.size(), after.size());
    for (std::size_t i = 0; i < n; ++i) {
        const bool in_before = i < before.size();
        const bool in_after = i < after.size();
        if (in_before && in_after && before[i] == after[i]) continue;
        if (in_before) damage |= piece_rect(before[i]);
        if (in_after) damage |= piece_rect(after[i]);
    }
    return damage;
}

}  // namespace kro::ui
