/*
 * Builds the title bar that reports to its window through signals instead of callbacks. Clicks on
 * the language and close buttons become languageToggleRequested and closeRequested, and the title
 * canvas's link and drag signals are forwarded unchanged. The bar follows the UiModel's language:
 * each time languageChanged fires, it relabels the language button and renames the buttons for
 * screen readers. Two loops start at the end of construction: the canvas's title animation, and
 * clock_loop_, whose _tick rewrites the clock from local_time_ every CLOCK_INTERVAL_MS; stop()
 * halts both. A press on the bar's own background emits dragStarted, and motion with the left
 * button held emits dragMoved, both in global coordinates.
 */
#include "ui/window/title_bar/title_bar.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "ui/style/fonts.h"
#include "ui/style/palette.h"
#include "ui/toolkit/flat_button.h"
#include "ui/toolkit/focus_cue.h"
#include "ui/toolkit/surface.h"
#include "ui/window/frame/frame_maths.h"

namespace kro::ui {

// Members are built in declaration order, so _clk already exists when clock_loop_ is given it, and
// clock_loop_'s lambda can call _tick later. local_time_ is declared last and holds the system
// clock until the body replaces it with a non-empty local_time.
TitleBar::TitleBar(QWidget* parent, const UiModel& model, std::function<QTime()> local_time)
    : QWidget(parent),
      title_canvas_(new TitleCanvas(this)),
      _clk(new QLabel(this)),
      _lang_btn(new FlatButton(QString::fromLatin1(lang_code(model.language())), ui_font(8, true),
                               {SIDEBAR_BG, ACCENT, ACCENT_DIM, WHITE}, 3, this,
                               FlatButton::Hover{ACCENT_DIM, ACCENT, SIDEBAR_BG, ACCENT})),
      close_button_(new FlatButton(QStringLiteral("\u2715"), ui_font(13),
                                   {SIDEBAR_BG, CLOSE_TEXT, PINK, WHITE}, 3, this,
                                   FlatButton::Hover{SIDEBAR_BG, ACCENT, SIDEBAR_BG, CLOSE_TEXT})),
      clock_loop_(
          _clk, [this] { return _tick(); }, "clock") {
    setFixedHeight(HEIGHT);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Before the clock's first tick, which runs at once.
    if (local_time) local_time_ = std::move(local_time);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(20);
    row->addWidget(title_canvas_);
    row->addSpacing(20);
    row->addStretch(1);

    _clk->setFont(ui_font(10));
    set_text_colour(_clk, CLOCK_TEXT);  // on the bar's own background
    _clk->setTextFormat(Qt::PlainText);
    // On a small screen the clock gives way first.
    _clk->setMinimumWidth(1);
    row->addSpacing(10);
    row->addWidget(_clk);
    row->addSpacing(10);

    row->addSpacing(2);
    row->addWidget(_lang_btn);
    row->addSpacing(2);
    row->addSpacing(8);
    row->addWidget(close_button_);
    row->addSpacing(8);

    // Connecting a signal to a signal re-emits it, so the window sees a plain request and never
    // the button itself.
    connect(_lang_btn, &QPushButton::clicked, this, &TitleBar::languageToggleRequested);
    connect(close_button_, &QPushButton::clicked, this, &TitleBar::closeRequested);
    // The glyph ✕ says nothing to a screen reader: the button is named.
    const auto name_buttons = [this](Language l) {
        const bool tr = l == Language::tr;
        close_button_->setAccessibleName(tr ? QStringLiteral("Kapat") : QStringLiteral("Close"));
        _lang_btn->setAccessibleDescription(tr ? QStringLiteral("Dili değiştir")
                                               : QStringLiteral("Switch language"));
    };
    // The names are set once here for the starting language, because the connection below only
    // covers later changes.
    name_buttons(model.language());
    // The lambda holds its own copy of name_buttons, so it outlives the constructor's local.
    connect(&model, &UiModel::languageChanged, this, [this, name_buttons](Language l) {
        _lang_btn->setText(QString::fromLatin1(lang_code(l)));
        name_buttons(l);
    });
    connect(title_canvas_, &TitleCanvas::linkActivated, this, &TitleBar::linkActivated);
    connect(title_canvas_, &TitleCanvas::dragStarted, this, &TitleBar::dragStarted);
    connect(title_canvas_, &TitleCanvas::dragMoved, this, &TitleBar::dragMoved);

    title_canvas_->loop().start();
    // After a pause the clock shows the time at once, not at its next minute check.
    clock_loop_.set_refresh(true);
    clock_loop_.start();
}

// This tick never returns nullopt, so it always re-arms; only stop() ends the clock.
std::optional<int> TitleBar::_tick() {
    const QString text = clock_text(local_time_());
    if (text != _clk->text()) _clk->setText(text);
    return CLOCK_INTERVAL_MS;
}

void TitleBar::stop() {
    title_canvas_->stop();
    clock_loop_.stop();
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qcolor(SIDEBAR_BG));
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    // Only the bar itself: a press on the clock is not a drag of its own.
    if (childAt(event->position().toPoint()) != nullptr) return;
    // Global positions stay meaningful while the window moves under the pointer, unlike positions
    // local to the bar.
    if (event->button() == Qt::LeftButton) emit dragStarted(event->globalPosition().toPoint());
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    // buttons() is the mask of held buttons; for a move event, button() would be NoButton.
    if (event->buttons() & Qt::LeftButton) emit dragMoved(event->globalPosition().toPoint());
}

std::vector<QWidget*> TitleBar::focus_places() const {
    // The order here is the keyboard's order: the source link, the chat link, the language button,
    // then the close button.
    return {title_canvas_->source_link(), title_canvas_->chat_link(), _lang_btn, close_button_};
}

}  // namespace kro::ui
