/*
 * Computes the window frame's plain values: the starting window rectangle, that rectangle clamped
 * into the available area, the clock's text and the wheel's scroll units; no state is kept between
 * calls.
 */
#include "ui/window/frame/frame_maths.h"

#include <algorithm>

namespace kro::ui {

QRect window_geometry(QSize screen) {
    const int w = static_cast<int>(screen.width() * 0.55);
    const int h = static_cast<int>(screen.height() * 0.65);
    return {(screen.width() - w) / 2, (screen.height() - h) / 2, w, h};
}

QRect window_geometry(QSize screen, QRect available, int needed_height, int extra_height) {
    const QRect start = window_geometry(screen);
    const int w = std::min(start.width(), available.width());
    // 800 × 600 with a 560-px-high available area at the top, 300 needed and 30 extra: 440 × 420
    // at (180, 70).
    const int h =
        std::min(std::max(start.height(), needed_height) + extra_height, available.height());
    return {available.left() + (available.width() - w) / 2,
            available.top() + (available.height() - h) / 2, w, h};
}

QString clock_text(QTime t) {
    return t.toString(QStringLiteral("HH:mm"));
}

int wheel_units(int delta) {
    return -delta / 120;
}

}  // namespace kro::ui
