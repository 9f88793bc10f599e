/*
 * Builds a flat, unfocusable button with a pointing-hand cursor, sized from its font. Its colours
 * live in a single stylesheet that restyle rebuilds from look_, and set_background changes only
 * the background and then restyles.
 */
#include "flat_button.h"

#include <QFontMetrics>

namespace kro::ui {

FlatButton::FlatButton(const QString& text, const QFont& font, Look look, int width_chars,
                       QWidget* parent)
    : QPushButton(text, parent), look_(look) {
    setFont(font);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    const QFontMetrics fm(font);
    // The width is the advance of '0' times width_chars plus 12 px, so an 8 px advance and 10
    // characters give 92; the height is the font's line height plus 10.
    setFixedWidth(fm.horizontalAdvance(QLatin1Char('0')) * width_chars + 12);
    setFixedHeight(fm.height() + 10);
    restyle();
}

void FlatButton::set_background(Rgb c) {
    // An unchanged colour returns early, so the stylesheet is not set again.
    if (c == look_.background) return;
    look_.background = c;
    restyle();
}

void FlatButton::restyle() {
    // A disabled button keeps the background it was last given; its text
    // takes the style's disabled colour.
    setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; padding: 0 4px; }"
                       "QPushButton:pressed { background: %3; color: %4; }"
                       "QPushButton:disabled { color: palette(mid); }")
            .arg(css(look_.background), css(look_.text), css(look_.pressed_background),
                 css(look_.pressed_text)));
}

}  // namespace kro::ui
