/*
 * Same frame rules, except that the window's width and x always stay at the screen-based values
 * and only the height is ever clamped.
 */
#include "frame_maths.h"

#include <algorithm>

namespace kro::ui {

QRect window_geometry(QSize screen) {
    const int w = static_cast<int>(screen.width() * 0.55);
    const int h = static_cast<int>(screen.height() * 0.65);
    return {(screen.width() - w) / 2, (screen.height() - h) / 2, w, h};
}

QRect window_geometry(QSize screen, QRect available, int needed_height, int extra_height) {
    QRect r = window_geometry(screen);
    // With no extra height and enough room, this returns the screen-centred rectangle as is, not
    // centred in the available area.
    if (extra_height == 0 && r.height() >= needed_height) return r;
    const int h = std::min(std::max(needed_height, r.height() + extra_height), available.height());
    r.setHeight(h);
    r.moveTop(available.top() + (available.height() - h) / 2);
    return r;
}

QString clock_text(QTime t) {
    return t.toString(QStringLiteral("HH:mm"));
}

int wheel_units(int delta) {
    return -delta / 120;
}

}  // namespace kro::ui
