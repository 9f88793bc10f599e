/*
 * Gives the primary screen's size and rounds a window's outline, trying the platform's window
 * shape first and using a Qt mask only when that call returns false.
 */
#include "ui/toolkit/surface.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <cstdint>

#include "platform/window_shape.h"

namespace kro::ui {

QSize primary_screen_size() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s != nullptr ? s->size() : QSize(1280, 720);
}

void round_corners(QWidget* window, int corner) {
    const int w = window->width();
    const int h = window->height();
    // The system's region is in device pixels.
    const qreal dpr = window->devicePixelRatioF();
    if (platform::set_rounded_outline(static_cast<std::uintptr_t>(window->winId()), qRound(w * dpr),
                                      qRound(h * dpr), qRound(corner * dpr))) {
        return;
    }
    QPainterPath outline;
    // corner is the width of the corner ellipse, so the radius is half of it: 16 gives 8.
    outline.addRoundedRect(QRectF(0, 0, w, h), corner / 2.0, corner / 2.0);
    // The mask is in logical pixels and is built from the window's size at the time of this call.
    window->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

}  // namespace kro::ui
