#pragma once

#include <QRect>
#include <QWidget>

class QKeyEvent;
class QPainter;

namespace kro::ui {

// Focus cues as Windows shows them: the focused control is outlined only
// once the keyboard has been used in its window, and a mouse press hides the
// outline again. The switch is kept on the window, so every control of it,
// and every box, asks the same question.
void set_focus_cues(QWidget* window, bool shown);
[[nodiscard]] bool focus_cues_shown(const QWidget* window);

// Whether `w` is the focused control and its window shows focus cues.
[[nodiscard]] bool shows_focus_cue(const QWidget* w);
// Draws the 1-px ACCENT_GLOW outline just inside `r` when `w` shows its cue.
void paint_focus_cue(QPainter& p, const QWidget* w, QRect r);

// Space, Return or Enter without a modifier: what presses a focused control.
[[nodiscard]] bool is_press_key(const QKeyEvent* event);

// A stop of the keyboard's way through a window over something another widget
// paints (a link drawn on a canvas): invisible, no obstacle to the pointer,
// outlined when focused, and pressed with Space or Enter.
class FocusSpot final : public QWidget {
    Q_OBJECT

  public:
    FocusSpot(QWidget* parent, QRect area, const QString& name);

  signals:
    void pressed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace kro::ui
