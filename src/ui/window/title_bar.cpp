#include "title_bar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

#include "fonts.h"
#include "frame_maths.h"
#include "palette.h"

namespace kro::ui {
namespace {

inline constexpr Rgb CLOSE_TEXT{0x2a, 0x2a, 0x32};
inline constexpr Rgb CLOSE_PRESSED_BG{0xc9, 0x18, 0x5b};
inline constexpr Rgb WHITE{0xff, 0xff, 0xff};
inline constexpr Rgb CLOCK_TEXT{0x2e, 0x2e, 0x38};

// A flat button `chars` characters wide, as wide as that many digits of its font.
QPushButton* flat_button(QWidget* parent, const QString& text, const QFont& font, int chars,
                         const QString& style) {
    auto* b = new QPushButton(text, parent);
    b->setFont(font);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    const QFontMetrics fm(font);
    b->setFixedSize(chars * fm.horizontalAdvance(QLatin1Char('0')) + 8, fm.height() + 8);
    b->setStyleSheet(style);
    return b;
}

}  // namespace

TitleBar::TitleBar(QWidget* parent, const TitleHooks& hooks) : QWidget(parent), hooks_(hooks) {
    setFixedHeight(HEIGHT);
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    title_canvas = new TitleCanvas(this, hooks_);
    row->addSpacing(20);
    row->addWidget(title_canvas);
    row->addSpacing(20);
    row->addStretch(1);
    title_canvas->loop()->start();

    _clk = new QLabel(this);
    _clk->setFont(ui_font(10));
    _clk->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; }")
                            .arg(css(CLOCK_TEXT), css(SIDEBAR_BG)));
    _clk->setTextFormat(Qt::PlainText);
    // On a small screen the clock gives way first.
    _clk->setMinimumWidth(1);
    row->addSpacing(10);
    row->addWidget(_clk);
    row->addSpacing(10);

    _lang_btn =
        flat_button(this, QStringLiteral("TR"), ui_font(8, true), 3,
                    QStringLiteral("QPushButton { background: %1; color: %2; border: none; }"
                                   "QPushButton:hover { background: %3; }"
                                   "QPushButton:pressed { background: %3; color: %4; }")
                        .arg(css(SIDEBAR_BG), css(ACCENT), css(ACCENT_DIM), css(WHITE)));
    row->addSpacing(2);
    row->addWidget(_lang_btn);
    row->addSpacing(2);

    close_button = flat_button(
        this, QStringLiteral("\u2715"), ui_font(13), 3,
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; }"
                       "QPushButton:hover { color: %3; }"
                       "QPushButton:pressed { background: %4; color: %5; }")
            .arg(css(SIDEBAR_BG), css(CLOSE_TEXT), css(ACCENT), css(CLOSE_PRESSED_BG), css(WHITE)));
    row->addSpacing(8);
    row->addWidget(close_button);
    row->addSpacing(8);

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
    if (hooks_.running && !hooks_.running()) return std::nullopt;
    const QString text = clock_text(local_time());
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
    if (event->button() == Qt::LeftButton && hooks_.start_drag) hooks_.start_drag(*event);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && hooks_.on_drag) hooks_.on_drag(*event);
}

}  // namespace kro::ui
