#pragma once

#include <QWidget>
#include <vector>

#include "ui/style/sweep.h"
#include "ui/toolkit/animation.h"
#include "ui/toolkit/sweep_painter.h"

namespace kro::ui {

// The sidebar's animated logo, 220 × 70: two ovals, "KRO Optimizer" under a
// travelling highlight, its glow line and the version caption.
class SidebarLogo final : public QWidget {
    Q_OBJECT
  public:
    explicit SidebarLogo(QWidget* parent);

    // The first frame is drawn at once; then one tick every 28 ms.
    void start() { loop_.start(); }
    // Ends the loop for good (the window has stopped running).
    void stop() { loop_.stop(); }
    // Back to phase 0, drawn at once (a language switch starts the column's
    // loops afresh); a running loop goes on from there.
    void restart_phase();

    // One tick: advances the phase and computes the frame.
    std::optional<int> animate_logo();

    [[nodiscard]] double phase() const { return _logo_t; }
    [[nodiscard]] const SweepFrame& frame() const { return frame_; }
    [[nodiscard]] const std::vector<GlowPiece>& glow() const { return glow_; }
    [[nodiscard]] const Animation& loop() const { return loop_; }
    // What the last tick asked to repaint.
    [[nodiscard]] QRect last_damage() const { return last_damage_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Computes the frame at the present phase and repaints what changed.
    void show_phase();

    double _logo_t = 0;
    bool drawn_ = false;
    QRect last_damage_;
    SweepFrame frame_;
    std::vector<GlowPiece> glow_;
    GlyphCache glyphs_;
    CachedText version_;
    QSize glyph_box_;
    SweepFrame previous_;
    std::vector<GlowPiece> previous_glow_;
    Animation loop_{this, [this] { return animate_logo(); }, "sidebar_logo"};
};

}  // namespace kro::ui
