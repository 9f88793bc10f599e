/*
 * Draws the animated logo with a fixed repaint band. The constructor derives the band from the
 * font height and the glow line. Each tick recomputes the glyph frame and the glow: the first
 * repaints the whole widget, later ones only the band.
 */
#include "sidebar_logo.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "fonts.h"
#include "sidebar_instances.h"

namespace kro::ui {

SidebarLogo::SidebarLogo(QWidget* parent)
    : QWidget(parent),
      glyphs_(logo_font(LOGO_FONT_POINTS)),
      version_(logo_version(), ui_font(LOGO_VERSION_POINTS)) {
    setFixedSize(LOGO_CANVAS_WIDTH, LOGO_CANVAS_HEIGHT);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    const QFontMetrics fm(glyphs_.font());
    // The band runs from half a font height above the glyph centre, less 1 (clamped at 0), down to
    // whichever is lower: the glyphs with their +1 shadow, or the 2-px glow at y 50. With a 24-px
    // font: top = 32 - 12 - 1 = 19, bottom = max(46, 52) = 52.
    const int top = std::max(0, logo_text().y - fm.height() / 2 - 1);
    const int bottom = std::max(logo_text().y + 1 + fm.height() / 2 + 1, logo_glow().y + 2);
    moving_part_ = QRect(QPoint(0, top), QPoint(width() - 1, bottom));
    frame_.glyphs.reserve(static_cast<std::size_t>(logo_text().glyph_count()));
    glow_.reserve(logo_glow().segments.size() + 1);
}

std::optional<int> SidebarLogo::animate_logo() {
    _logo_t += LOGO_PHASE_STEP;
    const double s = sweep_fraction(_logo_t);
    compute_sweep_frame(logo_text(), s, frame_);
    compute_glow_frame(logo_glow(), glow_centre_at_highlight(frame_.h), glow_);
    // The ovals and the caption stay put: only the row and its glow repaint.
    update(drawn_ ? moving_part_ : rect());
    // Set after update, so the first tick still repaints the whole widget, ovals and caption
    // included.
    drawn_ = true;
    return LOGO_INTERVAL_MS;
}

void SidebarLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qcolor(SIDEBAR_BG));
    if (!drawn_) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    for (const LogoOval& o : LOGO_OVALS) {
        p.setBrush(qcolor(o.fill));
        p.drawEllipse(QRectF(o.x1, o.y1, o.x2 - o.x1, o.y2 - o.y1));
    }
    p.setBrush(Qt::NoBrush);
    paint_sweep(p, frame_, glyphs_);
    paint_glow(p, glow_);
    p.setPen(qcolor(LOGO_VERSION_COLOUR));
    version_.draw_centred(p, LOGO_VERSION_X, LOGO_VERSION_Y);
}

}  // namespace kro::ui
