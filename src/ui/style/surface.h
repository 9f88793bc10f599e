#pragma once

#include <QWidget>

#include "palette.h"

namespace kro::ui {

// Gives a widget an opaque background of its own.
inline void fill_background(QWidget* w, Rgb colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, qcolor(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Sets a label's (or any widget's) text colour without a style sheet.
inline void set_text_colour(QWidget* w, Rgb colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, qcolor(colour));
    w->setPalette(pal);
}

}  // namespace kro::ui
