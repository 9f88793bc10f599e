#pragma once

#include <QColor>
#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "app/loading_maths.h"
#include "ui/toolkit/sweep_painter.h"

namespace kro::app {

// The loading screen's one canvas, filling its window: the background drawn
// once, and over it the last frame of the logo, the ring and the bar. Each
// show_ call computes that loop's next frame and repaints only what differs
// from the frame before; the last frame of a loop that has stopped stays.
class LoadingCanvas final : public QWidget {
    Q_OBJECT

  public:
    explicit LoadingCanvas(QWidget* window);

    void show_logo(double pulse);
    void show_ring(double t);
    void show_bar(double progress);

    // The frames on show (meaningful once their loop has ticked).
    [[nodiscard]] const LogoFrame& logo() const { return logo_; }
    [[nodiscard]] const RingFrame& ring() const { return ring_; }
    [[nodiscard]] const BarFrame& bar() const { return bar_; }
    // What the last show_ call asked to repaint.
    [[nodiscard]] const QRegion& last_dirty() const { return last_dirty_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void draw_background();
    void warm_up();
    void paint_logo(QPainter& p);
    void paint_ring(QPainter& p) const;
    void paint_bar(QPainter& p);
    [[nodiscard]] QRect glyph_box(int cx) const;
    [[nodiscard]] const ui::CachedText& percent_caption(int shown);
    void repaint_part(const QRegion& dirty);

    QPixmap background_;
    ui::GlyphCache glyphs_;
    QFont percent_font_;
    std::vector<std::optional<ui::CachedText>> percent_captions_;  // by shown percentage
    std::vector<ui::CachedText> status_captions_;                  // by number of dots

    LogoFrame logo_;
    LogoFrame next_logo_;
    RingFrame ring_;
    BarFrame bar_;
    bool has_logo_ = false;
    bool has_ring_ = false;
    bool has_bar_ = false;

    // Where each part can draw.
    QRect logo_box_;
    QRect ring_box_;
    QRect bar_box_;
    QRect percent_box_;
    QRect status_box_;
    int glyph_half_width_ = 0;
    int glyph_half_height_ = 0;
    QRegion last_dirty_;

    struct Inks {
        QColor track;
        QColor outer;
        QColor inner;
        std::array<QColor, RING_TIP_DOTS.size()> tip;
        QColor percent;
        QColor status;
    } inks_;
};

}  // namespace kro::app
