#include "ui/window/frame/window_frame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include "ui/toolkit/surface.h"
#include "ui/window/frame/frame_maths.h"

namespace kro::ui {

WindowFrame::WindowFrame(QWidget* window, Wheel wheel) : window_(window), wheel_(std::move(wheel)) {
    qApp->installEventFilter(this);
}

WindowFrame::~WindowFrame() {
    qApp->removeEventFilter(this);
}

void WindowFrame::apply_rounded_corners() {
    outline_set_ = true;
    round_corners(window_, CORNER);
}

void WindowFrame::on_screen_changed() {
    // The system's outline is in device pixels: on a screen of another scale
    // the old one no longer matches the window.
    if (outline_set_) apply_rounded_corners();
}

void WindowFrame::start_drag(QPoint global) {
    drag_from_ = global;
    dragging_ = true;
}

void WindowFrame::on_drag(QPoint global) {
    // Motion that follows a press nobody accepted (on the clock, before the
    // global drag starts) must not move the window from a stale point.
    if (!dragging_) return;
    const QPoint delta = global - drag_from_;
    if (!delta.isNull()) window_->move(window_->pos() + delta);
    drag_from_ = global;
}

void WindowFrame::end_drag() {
    dragging_ = false;
}

bool WindowFrame::ours(const QObject* watched) const {
    // Seen first by the window's handle, then (unless taken) by the widget
    // under the pointer: either way one of this window's.
    return watched == window_->windowHandle() ||
           (watched->isWidgetType() && static_cast<const QWidget*>(watched)->window() == window_);
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Resize:
            if (watched == window_ && outline_set_) apply_rounded_corners();
            break;
        // Qt's word to the widgets of a window whose screen has changed; it
        // can come where the handle's screenChanged is not connected yet.
        case QEvent::ScreenChangeInternal:
            if (watched == window_) on_screen_changed();
            break;
        case QEvent::Show:
            if (QWindow* handle = window_->windowHandle();
                watched == window_ && handle != nullptr && !screen_watched_) {
                screen_watched_ = true;
                connect(handle, &QWindow::screenChanged, this, &WindowFrame::on_screen_changed);
            }
            break;
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const int delta = wheel->angleDelta().y();
            const QPoint global = wheel->globalPosition().toPoint();
            if (!ours(watched) || !wheel_.menu || !wheel_.menu(global, wheel_units(delta))) {
                if (wheel_.content) wheel_.content(delta);
            }
            return true;
        }
        case QEvent::MouseButtonPress:
            // Every press ends the last drag; widgets that start one of their
            // own (the title bar) see the press after this.
            if (watched->isWidgetType() &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                end_drag();
                if (global_drag_) {
                    start_drag(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            if (watched->isWidgetType() &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                end_drag();
            }
            break;
        case QEvent::MouseMove:
            if (global_drag_ && watched->isWidgetType()) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->buttons() & Qt::LeftButton) on_drag(mouse->globalPosition().toPoint());
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kro::ui
