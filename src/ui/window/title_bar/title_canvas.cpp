/*
 * Draws the title's light sweep, its glow line and the two link captions, and turns presses into
 * link or drag signals. Each tick of loop_ advances title_pulse_ by TITLE_PHASE_STEP and calls
 * show_pulse. show_pulse swaps the last frame into previous_ before computing the new one into
 * frame_, so only the glyphs and glow pieces that changed are repainted. The very first frame
 * repaints moving_part_ instead: the whole row and its glow. paintEvent redraws only the damaged
 * rectangle and skips the captions when that rectangle ends above them. Presses in a link box emit
 * linkActivated, presses elsewhere start a drag, and the two FocusSpots offer the same links to
 * the keyboard.
 */
#include "ui/window/title_bar/title_canvas.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "ui/style/fonts.h"
#include "ui/toolkit/focus_cue.h"
#include "ui/toolkit/sweep_damage.h"
#include "ui/window/links.h"
#include "ui/window/title_bar/title_instance.h"

namespace kro::ui {

TitleCanvas::TitleCanvas(QWidget* parent)
    : QWidget(parent),
      glyphs_(logo_font(TITLE_FONT_POINTS)),
      hex_icon_(QStringLiteral("\u2b21"), ui_font(9)),
      source_caption_(QStringLiteral("GitHub"), ui_font(7)),
      diamond_icon_(QStringLiteral("\u25c8"), ui_font(9)),
      chat_caption_(QStringLiteral("Discord"), ui_font(7)),
      loop_(
          this, [this] { return animate_title(); }, "title") {
    setFixedSize(TITLE_CANVAS_WIDTH, TITLE_CANVAS_HEIGHT);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // The canvas itself never takes focus; the keyboard stops on the two FocusSpot children
    // instead.
    setFocusPolicy(Qt::NoFocus);
    const QFontMetrics fm(glyphs_.font());
    // A margin of one widest glyph plus 2 px on each side lets moving_part_ also cover glyphs that
    // reach past the glow line's ends.
    const int margin = fm.maxWidth() + 2;
    // The bottom is the larger of half a line below the text's centre line and one pixel below the
    // glow line, so both the row and the glow are covered.
    const int bottom = std::max(title_text().y + fm.height() / 2 + 2, title_glow().y + 1);
    moving_part_ =
        QRect(QPoint(title_glow().xa - margin, 0), QPoint(title_glow().xb + margin, bottom));
    QString chars;
    for (const SweepRun& run : title_text().runs) chars += run.text;
    // The glyph box is measured over every character of every run, together with the shadow's x
    // offset, so one box fits any glyph of the row.
    glyph_box_ = glyph_box(glyphs_.font(), chars, title_text().shadow.dx);
    frame_.glyphs.reserve(static_cast<std::size_t>(title_text().glyph_count()));
    // Both buffers get the full capacity because show_pulse swaps them on every tick, and either
    // one may become frame_.
    previous_.glyphs.reserve(frame_.glyphs.capacity());
    glow_.reserve(title_glow().segments.size() + 1);
    previous_glow_.reserve(glow_.capacity());
    // show_pulse draws at the present phase without advancing it, which is what the loop is given
    // as its resting frame.
    loop_.set_resting_frame([this] { show_pulse(); });

    // The hit boxes of title_link_at, bounds included.
    source_link_ =
        new FocusSpot(this, QRect(QPoint(75, 40), QPoint(145, 55)), QStringLiteral("GitHub"));
    chat_link_ =
        new FocusSpot(this, QRect(QPoint(175, 40), QPoint(245, 55)), QStringLiteral("Discord"));
    connect(source_link_, &FocusSpot::pressed, this,
            [this] { emit linkActivated(QUrl(QString::fromLatin1(SOURCE_URL))); });
    connect(chat_link_, &FocusSpot::pressed, this,
            [this] { emit linkActivated(QUrl(QString::fromLatin1(CHAT_URL))); });
}

std::optional<int> TitleCanvas::animate_title() {
    // The phase only grows; sweep_fraction turns it into the sweep position each time.
    title_pulse_ += TITLE_PHASE_STEP;
    show_pulse();
    return TITLE_INTERVAL_MS;
}

void TitleCanvas::show_pulse() {
    const double s = sweep_fraction(title_pulse_);
    std::swap(previous_, frame_);
    std::swap(previous_glow_, glow_);
    compute_sweep_frame(title_text(), s, frame_);
    compute_glow_frame(title_glow(), glow_centre_at_highlight(frame_.h), glow_);
    // On the first call previous_ holds no frame to compare against, so the whole moving part is
    // marked instead of a difference.
    if (!drawn_) {
        drawn_ = true;
        // Only the row and its glow line ever change; the captions stay put.
        last_damage_ = moving_part_;
    } else {
        // A tick recolours the few glyphs near the highlight and moves the
        // glow around it; the rest of the row is as it was.
        last_damage_ =
            sweep_damage(previous_, frame_, glyph_box_) | glow_damage(previous_glow_, glow_);
    }
    // An empty damage region means nothing moved this tick, and no repaint is requested.
    if (!last_damage_.isEmpty()) update(last_damage_);
}

void TitleCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // WA_OpaquePaintEvent means Qt does not clear first, so the damaged rectangle is filled with
    // the bar's background before the glyphs are drawn.
    p.fillRect(event->rect(), qcolor(SIDEBAR_BG));
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint_sweep(p, frame_, glyphs_, event->rect());
    paint_glow(p, glow_);
    // Captions sit at y 48 and reach up to about y 38. A repaint that ends above y 38, such as a
    // tick's damage to the row alone, skips drawing them.
    if (event->rect().bottom() < TITLE_CAPTION_Y - 10) return;
    // The colour is converted once, on the first paint, and then reused.
    static const QColor caption = qcolor(TITLE_CAPTION_COLOUR);
    p.setPen(caption);
    hex_icon_.draw_centred(p, 90, TITLE_CAPTION_Y);
    source_caption_.draw_left(p, 105, TITLE_CAPTION_Y);
    diamond_icon_.draw_centred(p, 190, TITLE_CAPTION_Y);
    chat_caption_.draw_left(p, 205, TITLE_CAPTION_Y);
}

// The click test uses canvas-local coordinates; the drag takes the global position, as the bar's
// own drag does.
void TitleCanvas::_title_click(const QMouseEvent& e) {
    switch (title_link_at(e.position().toPoint())) {
        case TitleLink::source:
            emit linkActivated(QUrl(QString::fromLatin1(SOURCE_URL)));
            break;
        case TitleLink::chat:
            emit linkActivated(QUrl(QString::fromLatin1(CHAT_URL)));
            break;
        case TitleLink::none:
            emit dragStarted(e.globalPosition().toPoint());
            break;
    }
}

void TitleCanvas::_title_hover(const QMouseEvent& e) {
    if (title_link_at(e.position().toPoint()) != TitleLink::none) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void TitleCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) _title_click(*event);
}

// Mouse tracking is on, so moves with no button held also arrive here and update the pointing-hand
// cursor over the link boxes.
void TitleCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) {
        emit dragMoved(event->globalPosition().toPoint());
    } else {
        _title_hover(*event);
    }
}

}  // namespace kro::ui
