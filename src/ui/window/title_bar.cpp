/*
 * Builds the title bar in its hook-driven form: one row holding the animated title canvas, a
 * stretch, the clock label, the language button and the close button, each padded by fixed
 * spacings. Button clicks, drags and the clock's stop test all go through the copy of TitleHooks
 * kept in hooks_, and each hook is called only when it is set. Two loops start during
 * construction: the canvas's own title loop and a TickLoop that calls _tick. _tick re-arms every
 * CLOCK_INTERVAL_MS until the running hook reports false. Presses that land on a child widget are
 * ignored, so only the bare bar starts a drag.
 */
#include "title_bar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "flat_button.h"
#include "fonts.h"
#include "frame_maths.h"
#include "palette.h"
#include "surface.h"

namespace kro::ui {
namespace {

inline constexpr Rgb CLOSE_TEXT{0x2a, 0x2a, 0x32};
inline constexpr Rgb CLOCK_TEXT{0x2e, 0x2e, 0x38};

}  // namespace

TitleBar::TitleBar(QWidget* parent, const TitleHooks& hooks) : QWidget(parent), hooks_(hooks) {
    setFixedHeight(HEIGHT);
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The canvas gets its own copy of the hooks, so it can open links and drag the window without
    // going through the bar.
    title_canvas = new TitleCanvas(this, hooks_);
    row->addSpacing(20);
    row->addWidget(title_canvas);
    row->addSpacing(20);
    // The stretch takes all spare width, which pushes the clock and the two buttons against the
    // right edge.
    row->addStretch(1);
    title_canvas->loop()->start();

    _clk = new QLabel(this);
    _clk->setFont(ui_font(10));
    set_text_colour(_clk, CLOCK_TEXT);  // on the bar's own background
    _clk->setTextFormat(Qt::PlainText);
    // On a small screen the clock gives way first.
    _clk->setMinimumWidth(1);
    row->addSpacing(10);
    row->addWidget(_clk);
    row->addSpacing(10);

    _lang_btn = new FlatButton(QStringLiteral("TR"), ui_font(8, true),
                               {SIDEBAR_BG, ACCENT, ACCENT_DIM, WHITE}, 3, this,
                               FlatButton::Hover{ACCENT_DIM, ACCENT, SIDEBAR_BG, ACCENT});
    row->addSpacing(2);
    row->addWidget(_lang_btn);
    row->addSpacing(2);

    close_button =
        new FlatButton(QStringLiteral("\u2715"), ui_font(13), {SIDEBAR_BG, CLOSE_TEXT, PINK, WHITE},
                       3, this, FlatButton::Hover{SIDEBAR_BG, ACCENT, SIDEBAR_BG, CLOSE_TEXT});
    row->addSpacing(8);
    row->addWidget(close_button);
    row->addSpacing(8);

    // An empty std::function must not be called, so each hook is tested first; an unset hook makes
    // its button do nothing.
    connect(_lang_btn, &QPushButton::clicked, this, [this] {
        if (hooks_.toggle_lang) hooks_.toggle_lang();
    });
    connect(close_button, &QPushButton::clicked, this, [this] {
        if (hooks_.safe_close) hooks_.safe_close();
    });

    clock_loop_ = new TickLoop(
        _clk, [this] { return _tick(); }, "clock");
    clock_loop_->start();
}

std::optional<int> TitleBar::_tick() {
    // When no running hook is set, the clock counts as running; returning nullopt instead of an
    // interval ends the loop.
    if (hooks_.running && !hooks_.running()) return std::nullopt;
    const QString text = clock_text(local_time());
    // The text is HH:MM, so most ticks produce the same string; setting it only on a change avoids
    // a relayout and repaint every second.
    if (text != _clk->text()) _clk->setText(text);
    return CLOCK_INTERVAL_MS;
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qcolor(SIDEBAR_BG));
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    // Only the bar itself: a press on the clock is not a drag of its own.
    if (childAt(event->position().toPoint()) != nullptr) return;
    // Only a left press starts a drag; the hook receives the whole event so that it can remember
    // the pointer.
    if (event->button() == Qt::LeftButton && hooks_.start_drag) hooks_.start_drag(*event);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    // During a move, button() is NoButton, so the held-button mask from buttons() is what shows a
    // drag in progress.
    if ((event->buttons() & Qt::LeftButton) && hooks_.on_drag) hooks_.on_drag(*event);
}

}  // namespace kro::ui
