/*
 * Keeps one flag per top-level window, stored as a property on it, that says whether the focused
 * control draws an outline. The helpers read that flag, paint the outline and recognise press
 * keys. FocusSpot uses them all: it repaints on focus changes so its outline appears or vanishes,
 * and it turns press keys into its pressed signal.
 */
#include "ui/toolkit/focus_cue.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVariant>

#include "ui/style/palette.h"

namespace kro::ui {
namespace {
constexpr const char* CUES_PROPERTY = "kro_focus_cues";
}  // namespace

void set_focus_cues(QWidget* window, bool shown) {
    if (window == nullptr) return;
    // Any widget may be passed; the flag always lives on its top-level window.
    window = window->window();
    if (focus_cues_shown(window) == shown) return;
    window->setProperty(CUES_PROPERTY, shown);
    // Only the focused control draws a cue: it alone needs repainting.
    if (QWidget* focused = window->focusWidget()) focused->update();
}

bool focus_cues_shown(const QWidget* window) {
    // A window whose flag was never set gives an invalid QVariant, whose toBool() is false, so
    // cues start hidden.
    return window != nullptr && window->window()->property(CUES_PROPERTY).toBool();
}

bool shows_focus_cue(const QWidget* w) {
    return w->hasFocus() && focus_cues_shown(w);
}

void paint_focus_cue(QPainter& p, const QWidget* w, QRect r) {
    if (!shows_focus_cue(w)) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setOpacity(1.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(qcolor(ACCENT_GLOW), 1));
    // Shrinking by one keeps the 1-px pen inside r: for a 100×20 rect the outline runs from (0,0)
    // to (99,19).
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

bool is_press_key(const QKeyEvent* event) {
    // The keypad flag is ignored so that the keypad's Enter presses too.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier) return false;
    const int key = event->key();
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

FocusSpot::FocusSpot(QWidget* parent, QRect area, const QString& name) : QWidget(parent) {
    setGeometry(area);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(name);
}

void FocusSpot::paintEvent(QPaintEvent*) {
    if (!shows_focus_cue(this)) return;
    QPainter p(this);
    paint_focus_cue(p, this, rect());
}

void FocusSpot::keyPressEvent(QKeyEvent* event) {
    if (is_press_key(event)) {
        // The key is consumed here and never reaches the base handler.
        emit pressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FocusSpot::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void FocusSpot::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace kro::ui
