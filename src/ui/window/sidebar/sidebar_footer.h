#pragma once

#include <QWidget>

#include "ui/style/sweep.h"
#include "ui/toolkit/animation.h"
#include "ui/toolkit/sweep_painter.h"

namespace kro::ui {

// The one-line notice at the foot of the sidebar, 220 × 16, under a
// travelling highlight.
class SidebarFooter final : public QWidget {
    Q_OBJECT
  public:
    SidebarFooter(QWidget* parent, const QString& notice);

    // The first frame is drawn at once; then one tick every 35 ms.
    void start() { loop_.start(); }
    // Another notice in place (a language switch): drawn at once from
    // phase 0, as a footer drawn anew.
    void set_notice(const QString& notice);

    // One tick: advances the phase and computes the frame.
    std::optional<int> footer_anim();

    [[nodiscard]] double phase() const { return _ft; }
    [[nodiscard]] const SweepText& text() const { return text_; }
    [[nodiscard]] const SweepFrame& frame() const { return frame_; }
    [[nodiscard]] const Animation& loop() const { return loop_; }
    // What the last tick asked to repaint.
    [[nodiscard]] QRect last_damage() const { return last_damage_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Computes the frame at the present phase and repaints what changed.
    void show_phase();

    double _ft = 0;
    SweepText text_;
    SweepFrame frame_;
    SweepFrame previous_;
    GlyphCache glyphs_;
    QSize glyph_box_;
    bool drawn_ = false;
    QRect last_damage_;
    Animation loop_{this, [this] { return footer_anim(); }, "sidebar_footer"};
};

}  // namespace kro::ui
