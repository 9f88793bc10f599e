#include "frame_maths.h"

namespace kro::ui {

QRect window_geometry(QSize screen) {
    const int w = static_cast<int>(screen.width() * 0.55);
    const int h = static_cast<int>(screen.height() * 0.65);
    return {(screen.width() - w) / 2, (screen.height() - h) / 2, w, h};
}

QString clock_text(QTime t) {
    return t.toString(QStringLiteral("HH:mm"));
}

int wheel_units(int delta) {
    return -delta / 120;
}

}  // namespace kro::ui
