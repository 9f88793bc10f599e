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

// The window's place on a screen whose `available` area is what the taskbar
// leaves. It starts at 55 % x 65 % of the screen and grows to
// `needed_height` (the whole sidebar with the title bar above it) where that
// is more; `extra_height` (a notice band in the content column) comes on
// top, so that the content keeps its room. Never beyond the available area,
// and always centred in it. 1920 x 1080 with a 48-px taskbar and 700 needed
// → 1056 x 702 at (432, 165); 1366 x 768, same taskbar, 800 needed → 751 x
// 720 at (307, 0).
[[nodiscard]] QRect window_geometry(QSize screen, QRect available, int needed_height,
                                    int extra_height = 0);

// "HH:MM", 24-hour, two digits each: 21:05.
[[nodiscard]] QString clock_text(QTime t);

// Units of a tenth of the visible height to scroll for a wheel delta (120 per
// notch, positive away from the user): int(-delta / 120), truncated toward
// zero, so a delta below one notch does not scroll.
[[nodiscard]] int wheel_units(int delta);

}  // namespace kro::ui
