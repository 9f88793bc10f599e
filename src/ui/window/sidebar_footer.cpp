/*
 * Draws the footer notice under a moving highlight, recomputing and repainting the entire widget
 * on every tick. There is no damage tracking and no way to change the notice after construction.
 */
#include "sidebar_footer.h"

#include <QPainter>

#include "fonts.h"
#include "sidebar_instances.h"

namespace kro::ui {
SidebarFooter::SidebarFooter(QWidget* parent, const QString& notice)
    : QWidget(parent), text_(footer_text(notice)), glyphs_(ui_font(FOOTER_FONT_POINTS)) {
    setFixedSize(FOOTER_CANVAS_WIDTH, FOOTER_CANVAS_HEIGHT);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    frame_.glyphs.reserve(static_cast<std::size_t>(text_.glyph_count()));
}

std::optional<int> SidebarFooter::footer_anim() {
    _ft += FOOTER_PHASE_STEP;
    compute_sweep_frame(text_, sweep_fraction(_ft), frame_);
    update();
    return FOOTER_INTERVAL_MS;
}

// The event's rectangle is ignored: the whole canvas is filled and every glyph drawn each time.
void SidebarFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qcolor(SYSTEM_BG));
    p.setRenderHint(QPainter::TextAntialiasing);
    paint_sweep(p, frame_, glyphs_);
}

}  // namespace kro::ui
