/*
 * Draws the footer notice under a moving highlight. Each loop tick advances the phase, and
 * show_phase recomputes the glyph frame and repaints only what differs from the previous frame.
 * paintEvent fills that rectangle and draws the glyphs inside it. frame_ and previous_ are swapped
 * on each step, so both keep the storage reserved in the constructor.
 */
#include "ui/window/sidebar/sidebar_footer.h"

#include <QPaintEvent>
#include <QPainter>
#include <utility>

#include "ui/style/fonts.h"
#include "ui/toolkit/sweep_damage.h"
#include "ui/window/sidebar/sidebar_instances.h"

namespace kro::ui {

SidebarFooter::SidebarFooter(QWidget* parent, const QString& notice)
    : QWidget(parent), text_(footer_text(notice)), glyphs_(ui_font(FOOTER_FONT_POINTS)) {
    setFixedSize(FOOTER_CANVAS_WIDTH, FOOTER_CANVAS_HEIGHT);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Measured with shadow offset 0, because the footer text has no shadow; this box goes to
    // sweep_damage with each pair of frames.
    glyph_box_ = glyph_box(glyphs_.font(), notice, 0);
    frame_.glyphs.reserve(static_cast<std::size_t>(text_.glyph_count()));
    previous_.glyphs.reserve(frame_.glyphs.capacity());
    loop_.set_resting_frame([this] { show_phase(); });
}

void SidebarFooter::set_notice(const QString& notice) {
    text_ = footer_text(notice);
    glyph_box_ = glyph_box(glyphs_.font(), notice, 0);
    _ft = 0;
    drawn_ = false;
    // A running loop starts afresh, its first tick at once, as a new footer's.
    if (loop_.is_armed()) {
        loop_.stop();
        loop_.start();
    } else {
        show_phase();
    }
}

std::optional<int> SidebarFooter::footer_anim() {
    _ft += FOOTER_PHASE_STEP;
    show_phase();
    return FOOTER_INTERVAL_MS;
}

void SidebarFooter::show_phase() {
    std::swap(previous_, frame_);
    compute_sweep_frame(text_, sweep_fraction(_ft), frame_);
    // The first frame after construction or set_notice repaints the whole canvas: previous_ holds
    // no frame of this text to compare against.
    if (!drawn_) {
        drawn_ = true;
        last_damage_ = rect();
    } else {
        last_damage_ = sweep_damage(previous_, frame_, glyph_box_);
    }
    update(last_damage_);
}

void SidebarFooter::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), qcolor(SYSTEM_BG));
    p.setRenderHint(QPainter::TextAntialiasing);
    paint_sweep(p, frame_, glyphs_, event->rect());
}

}  // namespace kro::ui
