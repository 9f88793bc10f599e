#include "ui/toolkit/flat_button.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/toolkit/focus_cue.h"

namespace kro::ui {

FlatButton::FlatButton(const QString& text, const QFont& font, Look look, int width_chars,
                       QWidget* parent, std::optional<Hover> hover)
    : QPushButton(text, parent), look_(look), hover_(hover) {
    setFont(font);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab and pressed with Space, or with Enter as on Windows,
    // where the focused button is the one Enter presses.
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QFontMetrics fm(font);
    setFixedWidth(fm.horizontalAdvance(QLatin1Char('0')) * width_chars + 12);
    setFixedHeight(fm.height() + 10);
}

void FlatButton::set_background(Rgb c) {
    if (c == look_.background) return;
    look_.background = c;
    update();
}

void FlatButton::show_colours(Rgb background, Rgb text) {
    if (background == look_.background && text == look_.text) return;
    look_.background = background;
    look_.text = text;
    update();
}

void FlatButton::enterEvent(QEnterEvent* event) {
    if (hover_ && isEnabled()) show_colours(hover_->enter_background, hover_->enter_text);
    QPushButton::enterEvent(event);
}

void FlatButton::leaveEvent(QEvent* event) {
    if (hover_ && isEnabled()) show_colours(hover_->leave_background, hover_->leave_text);
    QPushButton::leaveEvent(event);
}

void FlatButton::paintEvent(QPaintEvent*) {
    // Painted by hand rather than through a style sheet: these buttons sit
    // where the particles rise, so they are repainted often.
    QPainter p(this);
    const bool pressed = isDown() && isEnabled();
    p.fillRect(rect(), qcolor(pressed ? look_.pressed_background : look_.background));
    // A disabled button keeps its last background; its text takes the
    // style's colour for disabled text.
    p.setPen(isEnabled() ? qcolor(pressed ? look_.pressed_text : look_.text)
                         : palette().color(QPalette::Disabled, QPalette::ButtonText));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
    paint_focus_cue(p, this, rect());
}

}  // namespace kro::ui
