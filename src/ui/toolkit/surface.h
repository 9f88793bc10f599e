#pragma once

#include <QBoxLayout>
#include <QFrame>
#include <QSize>
#include <QWidget>

#include "ui/style/palette.h"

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

// The primary screen's size (1280 × 720 where there is none, as offscreen).
[[nodiscard]] QSize primary_screen_size();

// Gives a top-level window a rounded outline with `corner` × `corner` corner
// ellipses: the platform's window shape where it has one, else a mask.
void round_corners(QWidget* window, int corner);

// A card of fixed height inside a frame whose background shows as a 1-px
// border (SEP_COLOR) around it, appended to `into`; the card's own row holds
// its contents.
struct BorderedCard {
    QFrame* border;
    QFrame* card;
    QHBoxLayout* row;
};
inline BorderedCard bordered_card(QWidget* parent, QBoxLayout* into, int height) {
    auto* border = new QFrame(parent);
    fill_background(border, SEP_COLOR);
    auto* frame = new QVBoxLayout(border);
    frame->setContentsMargins(1, 1, 1, 1);
    frame->setSpacing(0);
    into->addWidget(border);
    auto* card = new QFrame(border);
    card->setFixedHeight(height);
    fill_background(card, CARD_BG);
    frame->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return {border, card, row};
}

}  // namespace kro::ui
