#pragma once

// What a light-sweep canvas has to repaint between two frames of the same
// instance: most ticks change only the few glyphs near the highlight and the
// glow segments around it.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

#include "ui/style/sweep.h"

namespace kro::ui {

// A box, centred on a glyph's centre, that holds the ink of any of `chars`
// drawn the way GlyphCache draws it, its shadow `shadow` px off, and a pixel
// of antialiasing round it.
[[nodiscard]] QSize glyph_box(const QFont& font, const QString& chars, int shadow);

// The boxes, `glyph_box` big and centred on each glyph, of the glyphs whose
// colour or shadow differs between the frames; empty when none does. The
// frames must come from one instance (same glyphs at the same places).
[[nodiscard]] QRect sweep_damage(const SweepFrame& before, const SweepFrame& after,
                                 QSize glyph_box);

// The pieces that differ between two glow frames, both their old and their
// new place; empty when the line is unchanged.
[[nodiscard]] QRect glow_damage(const std::vector<GlowPiece>& before,
                                const std::vector<GlowPiece>& after);

}  // namespace kro::ui
