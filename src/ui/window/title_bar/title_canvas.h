#pragma once

#include <QUrl>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/style/sweep.h"
#include "ui/toolkit/animation.h"
#include "ui/toolkit/sweep_painter.h"

namespace kro::ui {

class FocusSpot;

// The animated product name at the left of the title bar, 300 × 56: the
// light-sweep title, its glow line and the two link captions, with the link
// hit boxes. A press outside the boxes starts a drag of the window.
class TitleCanvas final : public QWidget {
    Q_OBJECT
  public:
    explicit TitleCanvas(QWidget* parent);

    // The sweep loop's tick: advances title_pulse, computes the frame and
    // repaints what moved.
    std::optional<int> animate_title();
    // The window has stopped running: the title stands still from now on.
    void stop() { loop_.stop(); }
    void _title_click(const QMouseEvent& e);
    void _title_hover(const QMouseEvent& e);

    [[nodiscard]] Animation& loop() { return loop_; }
    [[nodiscard]] const SweepFrame& frame() const { return frame_; }
    [[nodiscard]] const std::vector<GlowPiece>& glow() const { return glow_; }

    [[nodiscard]] double title_pulse() const { return title_pulse_; }
    // What the last tick asked to repaint (empty when nothing changed).
    [[nodiscard]] QRect last_damage() const { return last_damage_; }
    // The two links as stops of the keyboard's way, over their hit boxes.
    [[nodiscard]] FocusSpot* source_link() const { return source_link_; }
    [[nodiscard]] FocusSpot* chat_link() const { return chat_link_; }

  signals:
    void linkActivated(const QUrl& url);
    void dragStarted(const QPoint& global);
    void dragMoved(const QPoint& global);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    // Computes the frame at the present phase and repaints what moved.
    void show_pulse();

    double title_pulse_ = 0;  // the sweep phase
    SweepFrame frame_;
    std::vector<GlowPiece> glow_;
    GlyphCache glyphs_;
    CachedText hex_icon_;
    CachedText source_caption_;
    CachedText diamond_icon_;
    CachedText chat_caption_;
    QRect moving_part_;  // what the first tick repaints
    QSize glyph_box_;
    bool drawn_ = false;
    QRect last_damage_;
    SweepFrame previous_;
    std::vector<GlowPiece> previous_glow_;
    FocusSpot* source_link_;
    FocusSpot* chat_link_;
    Animation loop_;
};

}  // namespace kro::ui
