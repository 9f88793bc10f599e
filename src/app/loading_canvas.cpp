/*
 * Draws the loading screen on one widget by layering animated parts over a background that is
 * painted only once. The constructor fixes the colours, the screen box each part can reach and the
 * captions, then paints the background pixmap and pre-renders the text. Each show_ call computes
 * its part's next frame, works out which region changed and sends that region to repaint_part,
 * which records it and schedules the update. paintEvent copies the exposed background and repaints
 * each part whose box meets the exposed region. Percent captions are built on first use, and the
 * four status captions are built up front.
 */
#include "app/loading_canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "ui/style/fonts.h"

namespace kro::app {
namespace {

// Room around a stroke for its width and the smoothing of its edges.
constexpr int STROKE_MARGIN = 2;

// Example: at (100,50) with halves 10 and 5 this gives x 90, y 45, width 20, height 10.
QRect centred_box(QPoint at, int half_width, int half_height) {
    return {at.x() - half_width, at.y() - half_height, 2 * half_width, 2 * half_height};
}

// The x range a glow line's segments cover around centre g, cut to the span.
QRect glow_reach(const ui::GlowLine& line, int g, int y0, int y1) {
    // The first segment's radius is the reach, or zero when there are no segments. Example: xa 10,
    // xb 200, g 20, r 30 gives x from 10 (clamped) to 50.
    const int r = line.segments.empty() ? 0 : line.segments.front().r;
    const int x0 = std::max(line.xa, g - r);
    const int x1 = std::min(line.xb, g + r);
    return {QPoint(x0, y0), QPoint(x1, y1)};
}

}  // namespace

LoadingCanvas::LoadingCanvas(QWidget* window)
    : QWidget(window),
      glyphs_(ui::logo_font(LOGO_FONT_POINTS)),
      percent_font_(ui::ui_font(8)),
      percent_captions_(101) {
    // Qt can skip clearing the widget because paintEvent covers every exposed pixel with the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, LOADING_W, LOADING_H);

    inks_.track = ui::qcolor(ui::NIGHT_BLUE);
    inks_.outer = ui::qcolor(ui::ACCENT);
    inks_.inner = ui::qcolor(ui::ACCENT_DIM);
    inks_.percent = ui::qcolor(ui::CAPTION_SLATE);
    inks_.status = ui::qcolor(ui::TEXT_MUTED);
    for (std::size_t i = 0; i < RING_TIP_DOTS.size(); ++i) {
        inks_.tip[i] = ui::qcolor(RING_TIP_DOTS[i].colour);
    }

    const QFont status_font = ui::ui_font(9);
    // Covers zero to three dots, indexed by bar_.dots in paint_bar.
    for (int dots = 0; dots < 4; ++dots)
        status_captions_.emplace_back(status_text(dots), status_font);

    const QFontMetrics glyph_metrics(glyphs_.font());
    // The widest glyph plus the margin gives a box that fits any glyph of the logo font.
    glyph_half_width_ = glyph_metrics.maxWidth() / 2 + STROKE_MARGIN;
    glyph_half_height_ = glyph_metrics.height() / 2 + STROKE_MARGIN;
    const ui::SweepText& text = logo_text();
    const ui::GlowLine& glow = logo_glow();
    const std::vector<int> centres = ui::glyph_centres(text);
    // front() and back() assume glyph_centres returns at least one centre.
    const QRect first = glyph_box(centres.front());
    const QRect last = glyph_box(centres.back());
    // Qt's | returns the bounding rectangle, so the glyphs between the first and last are covered
    // too. The box is then stretched right and down by the shadow offset.
    logo_box_ = (first | last | QRect(QPoint(glow.xa, glow.y), QPoint(glow.xb, glow.y)))
                    .adjusted(0, 0, text.shadow.dx, text.shadow.dy);

    // The first tip dot's radius sets how far the ring can reach past its radius.
    const int ring_reach = RING_RADIUS + RING_TIP_DOTS.front().r + STROKE_MARGIN;
    ring_box_ = centred_box(RING_CENTRE, ring_reach, ring_reach);
    bar_box_ = QRect(QPoint(BAR_X0, BAR_Y0), QPoint(BAR_X1, BAR_Y1));

    const QFontMetrics percent_metrics(percent_font_);
    percent_box_ =
        centred_box(BAR_PERCENT_AT, percent_metrics.horizontalAdvance(percent_text(100)) / 2 + 2,
                    percent_metrics.height() / 2 + 2);
    const QFontMetrics status_metrics(status_font);
    status_box_ =
        centred_box(BAR_STATUS_AT, status_metrics.horizontalAdvance(status_text(3)) / 2 + 2,
                    status_metrics.height() / 2 + 2);

    // Both calls use the device pixel ratio at construction time.
    draw_background();
    warm_up();
}

void LoadingCanvas::warm_up() {
    // Lays out and rasterises every glyph and caption once, so that the first
    // frame on screen costs no more than the frames after it.
    QImage scratch(QSize(LOADING_W, LOADING_H) * devicePixelRatioF(),
                   QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(devicePixelRatioF());
    QPainter p(&scratch);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    LogoFrame frame;
    compute_logo_frame(0, frame);
    ui::paint_sweep(p, frame.text, glyphs_);
    // This fills all 101 percent caption slots.
    for (int shown = 0; shown <= 100; ++shown) {
        percent_caption(shown).draw_centred(p, BAR_PERCENT_AT.x(), BAR_PERCENT_AT.y());
    }
    for (const ui::CachedText& status : status_captions_) {
        status.draw_centred(p, BAR_STATUS_AT.x(), BAR_STATUS_AT.y());
    }
}

QRect LoadingCanvas::glyph_box(int cx) const {
    return centred_box(QPoint(cx, logo_text().y), glyph_half_width_, glyph_half_height_);
}

void LoadingCanvas::draw_background() {
    const qreal dpr = devicePixelRatioF();
    // The pixmap is sized in device pixels, and its pixel ratio lets the painter work in widget
    // coordinates.
    background_ = QPixmap(QSize(LOADING_W, LOADING_H) * dpr);
    background_.setDevicePixelRatio(dpr);
    background_.fill(ui::qcolor(ui::BG));
    QPainter p(&background_);

    // Concentric quarter discs, brightest at the corner itself.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const CornerGlow& glow : CORNER_GLOWS) {
        p.setBrush(ui::qcolor(glow.colour));
        // Each disc is centred on the top-right or bottom-left corner, so only a quarter of it
        // falls inside the widget.
        p.drawEllipse(QPoint(LOADING_W, 0), glow.r, glow.r);
        p.drawEllipse(QPoint(0, LOADING_H), glow.r, glow.r);
    }

    // Antialiasing is turned off so the 1-px grid and frame lines land on whole pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ui::qcolor(ui::LOADING_GRID), 1));
    for (int x = 0; x < LOADING_W; x += GRID_STEP) p.drawLine(x, 0, x, LOADING_H);
    for (int y = 0; y < LOADING_H; y += GRID_STEP) p.drawLine(0, y, LOADING_W, y);

    p.setPen(QPen(ui::qcolor(ui::ACCENT_DIM), 1));
    p.drawRect(1, 1, LOADING_W - 2, LOADING_H - 2);
    p.setPen(QPen(ui::qcolor(ui::NIGHT_BLUE), 1));
    p.drawRect(3, 3, LOADING_W - 6, LOADING_H - 6);

    // The captions under the logo never change, so they belong to the
    // picture that is drawn once.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(ui::qcolor(ui::CAPTION_SLATE));
    ui::CachedText(logo_caption(), ui::ui_font(10))
        .draw_centred(p, LOGO_CAPTION_AT.x(), LOGO_CAPTION_AT.y());
    p.setPen(ui::qcolor(ui::CREDIT_BLUE));
    ui::CachedText(logo_credit(), ui::ui_font(10, false, true))
        .draw_centred(p, LOGO_CREDIT_AT.x(), LOGO_CREDIT_AT.y());
}

void LoadingCanvas::repaint_part(const QRegion& dirty) {
    // The region is stored even when it is empty, so last_dirty() shows that nothing was asked
    // for.
    last_dirty_ = dirty;
    if (!dirty.isEmpty()) update(dirty);
}

void LoadingCanvas::show_logo(double pulse) {
    compute_logo_frame(pulse, next_logo_);
    QRegion dirty;
    const auto& before = logo_.text.glyphs;
    const auto& after = next_logo_.text.glyphs;
    // Glyphs are compared by index. Before the first logo frame, every glyph is marked dirty.
    for (std::size_t i = 0; i < after.size(); ++i) {
        const bool same = has_logo_ && i < before.size() && before[i].colour == after[i].colour &&
                          before[i].underlay == after[i].underlay;
        if (!same) dirty += glyph_box(after[i].cx);
    }
    const ui::GlowLine& glow = logo_glow();
    if (!has_logo_) {
        dirty += QRect(QPoint(glow.xa, glow.y), QPoint(glow.xb, glow.y));
    } else if (logo_.glow_centre != next_logo_.glow_centre) {
        dirty += glow_reach(glow, logo_.glow_centre, glow.y, glow.y) |
                 glow_reach(glow, next_logo_.glow_centre, glow.y, glow.y);
    }
    // After the swap, next_logo_ holds the old frame, and the next compute_logo_frame call
    // overwrites it.
    std::swap(logo_, next_logo_);
    has_logo_ = true;
    repaint_part(dirty);
}

void LoadingCanvas::show_ring(double t) {
    // The ring is not diffed: every tick repaints its whole box.
    ring_ = ring_frame(t);
    has_ring_ = true;
    repaint_part(ring_box_);
}

void LoadingCanvas::show_bar(double progress) {
    struct {
        int fill, shown, dots;
        bool glow;
    } const before{bar_.fill, bar_.shown, bar_.dots, bar_.glow};
    const bool had_bar = has_bar_;
    compute_bar_frame(progress, bar_);
    has_bar_ = true;
    if (!had_bar) {
        // The first bar frame has nothing to compare against, so all three boxes are repainted.
        repaint_part(QRegion(bar_box_) + percent_box_ + status_box_);
        return;
    }
    QRegion dirty;
    if (before.fill != bar_.fill || before.glow != bar_.glow) {
        const ui::GlowLine& line = bar_glow();
        // front() assumes the bar glow has at least one segment.
        const int reach = line.segments.front().r + 1;
        // The changed strip runs from the smaller fill to the larger, widened by reach and clamped
        // to the bar. Example: BAR_X0 100, fill 40 to 55, reach 5 gives x 135 to 160, unless
        // BAR_X1 is lower.
        const int x0 = std::max(BAR_X0, BAR_X0 + std::min(before.fill, bar_.fill) - reach);
        const int x1 = std::min(BAR_X1, BAR_X0 + std::max(before.fill, bar_.fill) + reach);
        dirty += QRect(QPoint(x0, BAR_Y0), QPoint(x1, BAR_Y1));
    }
    if (before.shown != bar_.shown) dirty += percent_box_;
    if (before.dots != bar_.dots) dirty += status_box_;
    repaint_part(dirty);
}

const ui::CachedText& LoadingCanvas::percent_caption(int shown) {
    // Values outside 0 to 100 use slot 0 or slot 100.
    const auto index = static_cast<std::size_t>(std::clamp(shown, 0, 100));
    auto& slot = percent_captions_[index];
    if (!slot) slot.emplace(percent_text(shown), percent_font_);
    return *slot;
}

void LoadingCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect area = event->rect();
    const qreal dpr = background_.devicePixelRatio();
    // The source rectangle is scaled into the pixmap's device pixels. Example: dpr 2 and area
    // (10,10,20,20) read from (20,20,40,40).
    p.drawPixmap(QRectF(area), background_,
                 QRectF(area.x() * dpr, area.y() * dpr, area.width() * dpr, area.height() * dpr));
    const QRegion& region = event->region();
    // A part is drawn in full whenever its box meets the region; Qt clips the painting to the
    // event's region.
    if (has_logo_ && region.intersects(logo_box_)) paint_logo(p);
    if (has_ring_ && region.intersects(ring_box_)) paint_ring(p);
    if (has_bar_ && (region.intersects(bar_box_) || region.intersects(percent_box_) ||
                     region.intersects(status_box_))) {
        paint_bar(p);
    }
}

void LoadingCanvas::paint_logo(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    ui::paint_sweep(p, logo_.text, glyphs_);
    ui::paint_glow(p, logo_.glow);
}

void LoadingCanvas::paint_ring(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(RING_CENTRE);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(inks_.track, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(centre, RING_RADIUS, RING_RADIUS);

    // Qt's arcs run counter-clockwise from 3 o'clock, in sixteenths of a degree.
    const QRectF outer(centre.x() - RING_RADIUS, centre.y() - RING_RADIUS, 2 * RING_RADIUS,
                       2 * RING_RADIUS);
    p.setPen(QPen(inks_.outer, 2, Qt::SolidLine, Qt::FlatCap));
    // a1 and the extent are degrees, scaled to sixteenths.
    p.drawArc(outer, ring_.a1 * 16, RING_OUTER_EXTENT * 16);

    p.setPen(Qt::NoPen);
    for (std::size_t i = 0; i < RING_TIP_DOTS.size(); ++i) {
        p.setBrush(inks_.tip[i]);
        // The dots share one centre, so each later dot is drawn over the earlier ones.
        p.drawEllipse(ring_.tip, RING_TIP_DOTS[i].r, RING_TIP_DOTS[i].r);
    }

    const QRectF inner(centre.x() - RING_INNER_RADIUS, centre.y() - RING_INNER_RADIUS,
                       2 * RING_INNER_RADIUS, 2 * RING_INNER_RADIUS);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(inks_.inner, 1, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(inner, ring_.a2 * 16, RING_INNER_EXTENT * 16);
}

void LoadingCanvas::paint_bar(QPainter& p) {
    // The bar glow pieces are drawn without antialiasing, and the captions with it.
    p.setRenderHint(QPainter::Antialiasing, false);
    ui::paint_glow(p, bar_.pieces);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(inks_.percent);
    percent_caption(bar_.shown).draw_centred(p, BAR_PERCENT_AT.x(), BAR_PERCENT_AT.y());
    p.setPen(inks_.status);
    // bar_.dots must be between 0 and 3 to index the four status captions.
    status_captions_[static_cast<std::size_t>(bar_.dots)].draw_centred(p, BAR_STATUS_AT.x(),
                                                                       BAR_STATUS_AT.y());
}

}  // namespace kro::app
