#pragma once

#include <QWidget>

#include "ui/toolkit/animation.h"

namespace kro::ui {

// The small mark beside the bottom bar's running note: three dots, one lit
// at a time, stepping on the window's frame clock while commands run or
// wait, still and hidden otherwise.
class ActivityMark final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int DOTS = 3;
    static constexpr int DOT = 4;
    static constexpr int GAP = 3;
    static constexpr int STEP_MS = 150;

    explicit ActivityMark(QWidget* parent);

    void set_active(bool active);
    [[nodiscard]] bool active() const { return spin_.is_armed(); }
    // The dot that is lit, 0 to DOTS - 1.
    [[nodiscard]] int lit() const { return lit_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int lit_ = 0;
    Animation spin_;
};

}  // namespace kro::ui
