#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "sweep.h"
#include "sweep_painter.h"
#include "tick_loop.h"
#include "title_hooks.h"

namespace kro::ui {

// The animated product name at the left of the title bar, 300 × 56: the
// light-sweep title, its glow line and the two link captions, with the link
// hit boxes. A press outside the boxes drags the window.
class TitleCanvas final : public QWidget {
    Q_OBJECT
  public:
    TitleCanvas(QWidget* parent, TitleHooks hooks);

    // The sweep loop's tick: ends once the window is no longer running,
    // otherwise advances title_pulse, computes the frame and repaints.
    std::optional<int> animate_title();
    void _title_click(const QMouseEvent& e);
    void _title_hover(const QMouseEvent& e);

    [[nodiscard]] TickLoop* loop() const { return loop_; }
    [[nodiscard]] const SweepFrame& frame() const { return frame_; }
    [[nodiscard]] const std::vector<GlowPiece>& glow() const { return glow_; }

    double title_pulse = 0;  // the sweep phase

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    TitleHooks hooks_;
    SweepFrame frame_;
    std::vector<GlowPiece> glow_;
    GlyphCache glyphs_;
    CachedText hex_icon_;
    CachedText source_caption_;
    CachedText diamond_icon_;
    CachedText chat_caption_;
    QRect moving_part_;  // what a tick repaints
    TickLoop* loop_;
};

}  // namespace kro::ui
