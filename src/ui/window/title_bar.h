#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTime>
#include <QWidget>
#include <functional>

#include "tick_loop.h"
#include "title_canvas.h"
#include "title_hooks.h"

namespace kro::ui {

// The 56-px bar at the top of the main window: the animated title at the
// left; the clock, the language button and the close button at the right.
// A press on the bar itself starts a window drag.
class TitleBar final : public QWidget {
    Q_OBJECT
  public:
    inline static constexpr int HEIGHT = 56;
    inline static constexpr int CLOCK_INTERVAL_MS = 1000;

    TitleBar(QWidget* parent, const TitleHooks& hooks);

    // The clock's tick: ends once the window is no longer running; otherwise
    // shows local_time() as HH:MM and re-arms.
    std::optional<int> _tick();

    // Where the clock reads the time (tests set a fixed time).
    std::function<QTime()> local_time = [] { return QTime::currentTime(); };

    TitleCanvas* title_canvas = nullptr;
    QLabel* _clk = nullptr;
    QPushButton* _lang_btn = nullptr;
    QPushButton* close_button = nullptr;
    [[nodiscard]] TickLoop* clock_loop() const { return clock_loop_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    TitleHooks hooks_;
    TickLoop* clock_loop_ = nullptr;
};

}  // namespace kro::ui
