/*
 * Shows a row of dots with one of them lit, and steps the lit dot along on a repeating timer while
 * work runs. It is hidden and the timer stopped otherwise.
 */
#include "ui/window/bottom_bar/activity_mark.h"

#include <QPainter>

#include "ui/style/palette.h"

namespace kro::ui {

ActivityMark::ActivityMark(QWidget* parent)
    : QWidget(parent),
      spin_(
          this,
          [this]() -> std::optional<int> {
              // Moves the light on, wrapping from the last dot back to the first, and asks for a
              // redraw.
              lit_ = (lit_ + 1) % DOTS;
              update();
              return STEP_MS;
          },
          "activity") {
    setFixedSize(DOTS * DOT + (DOTS - 1) * GAP, DOT);
    setAccessibleName(QStringLiteral("activity"));
    hide();
}

void ActivityMark::set_active(bool active) {
    // Repeating the current state does nothing, so a running spin is not restarted.
    if (active == this->active()) return;
    setVisible(active);
    if (active) {
        spin_.start(STEP_MS);
    } else {
        spin_.stop();
    }
}

void ActivityMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < DOTS; ++i) {
        p.setBrush(qcolor(i == lit_ ? ACCENT : TEXT_MUTED));
        p.drawEllipse(i * (DOT + GAP), 0, DOT, DOT);
    }
}

}  // namespace kro::ui
