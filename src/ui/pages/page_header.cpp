/*
 * Builds a page's header: a title whose highlight sweeps over its glyphs, a subtitle and a 2-px
 * separator along which a glow band sweeps. Title and separator each own an Animation whose tick
 * advances a phase, recomputes a frame through the sweep helpers and repaints only the strip the
 * highlight left or reached. A first frame, a new title or a new width repaints the whole widget.
 * create_page_header adds both to the page's layout and returns the title and subtitle so the page
 * can relabel them.
 */
#include "ui/pages/page_header.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/style/fonts.h"
#include "ui/style/palette.h"
#include "ui/toolkit/surface.h"

namespace kro::ui {

namespace {
constexpr int CELL = 18;
constexpr int ROW_START = 4;
constexpr int CENTRE_LINE = 28;
constexpr double RADIUS = 40;
constexpr double WHITE_ABOVE = 0.7;
constexpr Rgb TITLE_BASE = TITLE_GREY;
}  // namespace

SweepText HeaderTitle::sweep_text(const QString& title) {
    SweepText t;
    t.runs.push_back({title, CELL, TITLE_BASE, ThresholdRule{WHITE_ABOVE, WHITE, ACCENT}});
    t.x0 = ROW_START;
    t.y = CENTRE_LINE;
    t.radius = RADIUS;
    t.shadow = {ShadowMode::under_lit, ACCENT_DIM, 1, 1};
    return t;
}

HeaderTitle::HeaderTitle(const QString& title, QWidget* parent)
    : QWidget(parent),
      text_(sweep_text(title)),
      glyphs_(ui_font(26)),
      loop_(
          this, [this] { return tick(); }, "header_title") {
    setFixedSize(WIDTH, HEIGHT);
    fill_background(this, BG);
    loop_.set_resting_frame([this] { show_phase(); });
    loop_.start();
}

void HeaderTitle::set_title(const QString& title) {
    text_ = sweep_text(title);
    // An empty glyph list makes show_phase treat the next frame as a first one and repaint
    // everything, since the new title's glyphs may lie anywhere.
    frame_.glyphs.clear();
    show_phase();
}

std::optional<int> HeaderTitle::tick() {
    // The phase only grows, 0.022 per 30 ms tick; sweep_fraction turns it into the highlight's
    // place, so a new title keeps the sweep where it was.
    t_off_ += PHASE_STEP;
    show_phase();
    return INTERVAL_MS;
}

void HeaderTitle::show_phase() {
    const double before = frame_.h;
    // Read before compute_sweep_frame fills the glyphs, so it tells whether any frame has been
    // drawn yet.
    const bool first = frame_.glyphs.empty();
    compute_sweep_frame(text_, sweep_fraction(t_off_), frame_);
    if (first) {
        update();
    } else {
        // Only glyphs near the old or the new highlight change colour; a
        // glyph may spill a cell-width beyond its own cell either side.
        const int reach = static_cast<int>(RADIUS) + 2 * CELL;
        // The dirty strip spans both highlight places plus 40 + 2 × 18 = 76 px; moving from h =
        // 100 to 104 repaints x 24 to 180.
        const int x1 = static_cast<int>(std::min(before, frame_.h)) - reach;
        const int x2 = static_cast<int>(std::max(before, frame_.h)) + reach;
        update(QRect(x1, 0, x2 - x1, height()));
    }
}

void HeaderTitle::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint_sweep(p, frame_, glyphs_, event->rect());
}

GlowLine HeaderSeparator::glow_line(int w) {
    GlowLine line;
    line.xa = 0;
    line.xb = w;
    line.form = GlowForm::band;
    line.y0 = 0;
    line.y1 = 1;
    line.base = SEP_COLOR;
    line.segments = {
        {80, SEP_GLOW_OUTER}, {50, SEP_GLOW_MIDDLE}, {22, ACCENT_DIM}, {8, ACCENT}, {3, WHITE}};
    return line;
}

HeaderSeparator::HeaderSeparator(QWidget* parent)
    : QWidget(parent),
      line_(glow_line(0)),
      loop_(
          this, [this] { return tick(); }, "header_separator") {
    setFixedHeight(2);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fill_background(this, BG);
    loop_.set_resting_frame([this] { show_phase(); });
    loop_.start(FIRST_DELAY_MS);
}

std::optional<int> HeaderSeparator::tick() {
    sep_t_ += PHASE_STEP;
    // The phase advances even while the separator has no width, then checks again every 50 ms
    // until it is laid out.
    if (width() < 5) return WAIT_MS;
    show_phase();
    return INTERVAL_MS;
}

void HeaderSeparator::show_phase() {
    const int w = width();
    // Also guards the call from resizeEvent, which can come while the widget is still narrower
    // than the band needs.
    if (w < 5) return;
    const int before = centre_;
    // The centre is a fraction of the width, so a new width moves the whole band and needs a full
    // repaint.
    const bool resized = line_.xb != w;
    line_.xb = w;
    // Fraction 0.5 on a 600-px separator puts the centre at 300.
    centre_ = static_cast<int>(sweep_fraction(sep_t_) * w);
    compute_glow_frame(line_, centre_, pieces_);
    // A centre of -1 means nothing has been drawn yet, so there is no old strip to limit the
    // repaint to.
    if (resized || before < 0) {
        update();
    } else {
        // The widest segment reaches 80 px either side of the centre.
        const int reach = line_.segments.front().r + 1;
        const int x1 = std::min(before, centre_) - reach;
        update(QRect(x1, 0, std::max(before, centre_) + reach - x1, height()));
    }
}

void HeaderSeparator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Still, the band has no tick to follow the width with.
    if (loop_.resting()) show_phase();
}

void HeaderSeparator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint_glow(p, pieces_);
}

// Const only for the struct itself: it changes the widgets its pointers name.
void PageHeader::set_texts(const QString& title_text, const QString& subtitle_text) const {
    title->set_title(title_text);
    subtitle->setText(subtitle_text);
}

PageHeader create_page_header(QWidget* page, QVBoxLayout* layout, const QString& title,
                              const QString& subtitle) {
    auto* header = new QWidget(page);
    fill_background(header, BG);
    auto* header_layout = new QVBoxLayout(header);
    header_layout->setContentsMargins(40, 35, 40, 0);
    header_layout->setSpacing(0);
    auto* title_canvas = new HeaderTitle(title, header);
    header_layout->addWidget(title_canvas, 0, Qt::AlignLeft);
    auto* sub = new QLabel(subtitle, header);
    sub->setTextFormat(Qt::PlainText);
    sub->setFont(ui_font(10));
    set_text_colour(sub, TEXT_DIM);
    header_layout->addSpacing(2);
    header_layout->addWidget(sub, 0, Qt::AlignLeft);
    layout->addWidget(header);

    // The separator spans the content less 40 px each side, 12 px below the
    // subtitle and 20 px above the first card.
    auto* band = new QWidget(page);
    auto* band_layout = new QVBoxLayout(band);
    band_layout->setContentsMargins(40, 12, 40, 20);
    // The separator is the band's only child, so it stretches to the band's width less the 40-px
    // margins.
    band_layout->addWidget(new HeaderSeparator(band));
    layout->addWidget(band);
    // Only the title and subtitle come back; the separator runs its own loop and needs no
    // relabelling.
    return {title_canvas, sub};
}

}  // namespace kro::ui
