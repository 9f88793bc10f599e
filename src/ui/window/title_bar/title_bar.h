#pragma once

#include <QLabel>
#include <QTime>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/model/ui_model.h"
#include "ui/toolkit/animation.h"
#include "ui/window/title_bar/title_canvas.h"

namespace kro::ui {

class FlatButton;

// The 56-px bar at the top of the main window: the animated title at the
// left; the clock, the language button and the close button at the right.
// A press on the bar itself starts a window drag; what the bar asks of the
// window it says by signals.
class TitleBar final : public QWidget {
    Q_OBJECT
  public:
    inline static constexpr int HEIGHT = 56;
    inline static constexpr int CLOCK_INTERVAL_MS = 1000;

    // `local_time` is where the clock reads the time; the system's by default.
    TitleBar(QWidget* parent, const UiModel& model, std::function<QTime()> local_time = {});

    // The clock's tick: shows local_time() as HH:MM and re-arms.
    std::optional<int> _tick();
    // The window has stopped running: the title and the clock stand still.
    void stop();

    // Where the clock reads the time (tests set a fixed time).
    void set_local_time(std::function<QTime()> local_time) { local_time_ = std::move(local_time); }

    [[nodiscard]] TitleCanvas* title_canvas() const { return title_canvas_; }
    [[nodiscard]] QLabel* clock_label() const { return _clk; }
    [[nodiscard]] FlatButton* lang_button() const { return _lang_btn; }
    [[nodiscard]] FlatButton* close_button() const { return close_button_; }
    [[nodiscard]] Animation& clock_loop() { return clock_loop_; }
    // The bar's places on the keyboard's way: the title's two links, TR/EN
    // and the close button.
    [[nodiscard]] std::vector<QWidget*> focus_places() const;

  signals:
    void closeRequested();
    void languageToggleRequested();
    void linkActivated(const QUrl& url);
    void dragStarted(const QPoint& global);
    void dragMoved(const QPoint& global);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    TitleCanvas* title_canvas_;
    QLabel* _clk;
    FlatButton* _lang_btn;
    FlatButton* close_button_;
    Animation clock_loop_;
    std::function<QTime()> local_time_ = [] { return QTime::currentTime(); };
};

}  // namespace kro::ui
