/*
 * Draws the animated logo. Each tick adds LOGO_PHASE_STEP to the phase. show_phase then computes
 * the glyph frame and the glow pieces centred on the highlight, and repaints the union of what
 * changed in both. restart_phase returns to phase 0. paintEvent layers the ovals, the glyphs, the
 * glow and the version caption in that order, so each later part covers the earlier ones.
 */
#include "ui/window/sidebar/sidebar_logo.h"

#include <QPaintEvent>
#include <QPainter>
#include <utility>

#include "ui/style/fonts.h"
#include "ui/toolkit/sweep_damage.h"
#include "ui/window/sidebar/sidebar_instances.h"

namespace kro::ui {

SidebarLogo::SidebarLogo(QWidget* parent)
    : QWidget(parent),
      glyphs_(logo_font(LOGO_FONT_POINTS)),
      version_(logo_version(), ui_font(LOGO_VERSION_POINTS)) {
    setFixedSize(LOGO_CANVAS_WIDTH, LOGO_CANVAS_HEIGHT);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    QString chars;
    for (const SweepRun& run : logo_text().runs) chars += run.text;
    // The box includes the shadow's x offset, so a changed glyph's damage also covers its shadow.
    glyph_box_ = glyph_box(glyphs_.font(), chars, logo_text().shadow.dx);
    frame_.glyphs.reserve(static_cast<std::size_t>(logo_text().glyph_count()));
    previous_.glyphs.reserve(frame_.glyphs.capacity());
    // The buffers are reserved once here, so the swaps in show_phase trade vectors that already
    // have this capacity.
    glow_.reserve(logo_glow().segments.size() + 1);
    previous_glow_.reserve(glow_.capacity());
    loop_.set_resting_frame([this] { show_phase(); });
}

std::optional<int> SidebarLogo::animate_logo() {
    _logo_t += LOGO_PHASE_STEP;
    show_phase();
    return LOGO_INTERVAL_MS;
}

void SidebarLogo::restart_phase() {
    _logo_t = 0;
    // A running loop starts afresh, its first tick at once, as a new logo's.
    if (loop_.is_armed()) {
        loop_.stop();
        loop_.start();
    } else {
        show_phase();
    }
}

void SidebarLogo::show_phase() {
    const double s = sweep_fraction(_logo_t);
    std::swap(previous_, frame_);
    std::swap(previous_glow_, glow_);
    compute_sweep_frame(logo_text(), s, frame_);
    compute_glow_frame(logo_glow(), glow_centre_at_highlight(frame_.h), glow_);
    if (!drawn_) {
        drawn_ = true;
        last_damage_ = rect();
    } else {
        // Only the glyphs near the highlight and the glow around it change.
        last_damage_ =
            sweep_damage(previous_, frame_, glyph_box_) | glow_damage(previous_glow_, glow_);
    }
    update(last_damage_);
}

void SidebarLogo::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), qcolor(SIDEBAR_BG));
    // Until the first show_phase only the background is drawn; the ovals and caption come with the
    // first frame.
    if (!drawn_) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    for (const LogoOval& o : LOGO_OVALS) {
        p.setBrush(qcolor(o.fill));
        // The ovals are stored as corner pairs. For example, the outer oval (10, 5)-(210, 65)
        // becomes a 200 × 60 ellipse at (10, 5).
        p.drawEllipse(QRectF(o.x1, o.y1, o.x2 - o.x1, o.y2 - o.y1));
    }
    p.setBrush(Qt::NoBrush);
    paint_sweep(p, frame_, glyphs_, event->rect());
    paint_glow(p, glow_);
    p.setPen(qcolor(LOGO_VERSION_COLOUR));
    version_.draw_centred(p, LOGO_VERSION_X, LOGO_VERSION_Y);
}

}  // namespace kro::ui
