#pragma once

// Pure rules of the window frame: size and place, the clock's text, wheel units.

#include <QRect>
#include <QSize>
#include <QString>
#include <QTime>

namespace kro::ui {

// 55 % × 65 % of the screen (truncated), centred (rounded down):
// 800 × 600 → 440 × 390 at (180, 105).
[[nodiscard]] QRect window_geometry(QSize screen);

// As above, unless that height is below `needed_height` (the window height at
// which the sidebar's top group is not cut): then the window is made that
// tall, but no taller than the screen's `available` area (the taskbar left
// out), and centred vertically in that area. The width and x stay as above.
// 1366 × 768 with a 40-px taskbar and 576 needed → 751 × 576 at (307, 76).
// `extra_height` (a notice band in the content column) is added to the 65 %
// first, so the content keeps its room; the taller window is then placed the
// same way, within the available area.
[[nodiscard]] QRect window_geometry(QSize screen, QRect available, int needed_height,
                                    int extra_height = 0);

// "HH:MM", 24-hour, two digits each: 21:05.
[[nodiscard]] QString clock_text(QTime t);

// Units of a tenth of the visible height to scroll for a wheel delta (120 per
// notch, positive away from the user): int(-delta / 120), truncated toward
// zero, so a delta below one notch does not scroll.
[[nodiscard]] int wheel_units(int delta);

}  // namespace kro::ui
