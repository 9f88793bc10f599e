#include "ui/pages/option_card.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/model/ui_model.h"
#include "ui/style/fonts.h"
#include "ui/toolkit/focus_cue.h"
#include "ui/toolkit/surface.h"

namespace kro::ui {

namespace {
constexpr int CARD_HEIGHT = 76;
constexpr int BAR_WIDTH = 4;
constexpr int BAR_HEIGHT = 200;
constexpr double BAR_IDLE = 3.0;
constexpr double BAR_LIT = 5.0;
constexpr int DESCRIPTION_WRAP = 480;
constexpr int ON_BAR_REDRAW_MS = 50;

// The toggle is drawn on every spring step: its colours are made once.
const QColor& track_colour(bool on) {
    static const QColor lit = qcolor(ACCENT);
    static const QColor off = qcolor(TOGGLE_OFF);
    return on ? lit : off;
}
const QColor& inner_track_colour(bool on) {
    static const QColor lit = qcolor(ACCENT_DIM);
    static const QColor off = qcolor(TRACK_OFF_INNER);
    return on ? lit : off;
}
constexpr Rgb BORDER_HOVER_ON = STEEL;

QRectF box(double left, double top, double right, double bottom) {
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}
}  // namespace

// ---- accent bar --------------------------------------------------------------

AccentBar::AccentBar(QWidget* parent) : QWidget(parent), background_(CARD_BG) {
    setFixedWidth(BAR_WIDTH);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AccentBar::draw(double width, Rgb colour) {
    width_ = width;
    colour_ = colour;
    update();
}

void AccentBar::set_background(Rgb c) {
    background_ = c;
    update();
}

void AccentBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qcolor(background_));
    // The canvas is 4 px wide, so anything wider fills it.
    p.fillRect(QRectF(0, 0, width_, BAR_HEIGHT), qcolor(colour_));
}

// ---- toggle switch -----------------------------------------------------------

ToggleSwitch::ToggleSwitch(QWidget* parent, std::function<void()> on_press)
    : QWidget(parent), on_press_(std::move(on_press)), background_(CARD_BG) {
    setFixedSize(WIDTH, HEIGHT);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ToggleSwitch::draw(const ToggleState& state) {
    drawn_ = state;
    update();
}

void ToggleSwitch::set_background(Rgb c) {
    background_ = c;
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), qcolor(background_));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const bool on = drawn_.on;
    const QColor& outer = track_colour(on);
    const QColor& inner = inner_track_colour(on);
    const auto oval = [&p](QRectF r, const QColor& c) {
        p.setBrush(c);
        p.drawEllipse(r);
    };
    const auto rectangle = [&p](QRectF r, const QColor& c) { p.fillRect(r, c); };

    oval(box(0, 0, 28, 28), outer);
    oval(box(24, 0, 52, 28), outer);
    rectangle(box(14, 0, 38, 28), outer);
    oval(box(2, 2, 26, 26), inner);
    oval(box(26, 2, 50, 26), inner);
    rectangle(box(14, 2, 38, 26), inner);
    const int x = knob_x(drawn_.pos);
    static const QColor shadow = qcolor(BLACK);
    static const QColor knob = qcolor(WHITE);
    static const QColor highlight = qcolor(KNOB_HIGHLIGHT);
    oval(box(x + 2, 5, x + 24, 27), shadow);
    oval(box(x, 3, x + 22, 25), knob);
    oval(box(x + 5, 7, x + 13, 15), highlight);
}

void ToggleSwitch::mousePressEvent(QMouseEvent* event) {
    // The switch flips on the press itself; the event goes on to the
    // application-wide drag handling.
    if (event->button() == Qt::LeftButton && on_press_) on_press_();
    event->ignore();
}

// ---- option card -------------------------------------------------------------

OptionCard::OptionCard(QWidget* parent, UiModel& model, const QString& title,
                       const QString& description, ActionRef command)
    : QWidget(parent),
      model_(model),
      title_(title),
      command_(command),
      cmd_key_(kro::cmd_key(command, title.toStdString())),
      spring_loop_(
          this, [this] { return spring_tick(); }, "card_spring"),
      bar_loop_(
          this, [this] { return bar_tick(); }, "card_bar"),
      glow_loop_(
          this, [this] { return glow_tick(); }, "card_glow"),
      dim_loop_(
          this, [this] { return dim_tick(); }, "card_dim") {
    // With less motion each of these shows its end state at once.
    for (Animation* transition : {&spring_loop_, &bar_loop_, &glow_loop_, &dim_loop_}) {
        transition->set_settles(true);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(36, 5, 36, 5);

    const BorderedCard frames = bordered_card(this, outer, CARD_HEIGHT);
    wrapper_ = frames.border;
    card_ = frames.card;
    QHBoxLayout* row = frames.row;

    bar_cv_ = new AccentBar(card_);
    bar_cv_->draw(bar_st_.w, bar_col_);
    row->addWidget(bar_cv_);

    auto* text_frame = new QWidget(card_);
    auto* text = new QVBoxLayout(text_frame);
    // No padding below: a description longer than the card is cut at the
    // card's own lower edge, as the frame's fixed height cuts it.
    text->setContentsMargins(18, 14, 18, 0);
    text->setSpacing(0);
    title_lbl_ = new QLabel(title, text_frame);
    title_lbl_->setTextFormat(Qt::PlainText);
    title_lbl_->setFont(ui_font(11));
    desc_lbl_ = new QLabel(description, text_frame);
    desc_lbl_->setTextFormat(Qt::PlainText);
    desc_lbl_->setFont(ui_font(9));
    desc_lbl_->setWordWrap(true);
    desc_lbl_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    desc_lbl_->setMaximumWidth(DESCRIPTION_WRAP);
    // The card never grows with its texts: the description takes the height
    // left over and is cut off at the bottom when it wraps to more lines.
    desc_lbl_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    text->addWidget(title_lbl_, 0, Qt::AlignLeft);
    text->addSpacing(3);
    text->addWidget(desc_lbl_, 1);
    row->addWidget(text_frame, 1);
    set_text_colours();

    auto* toggle_frame = new QWidget(card_);
    auto* toggle_row = new QHBoxLayout(toggle_frame);
    toggle_row->setContentsMargins(20, 24, 20, 24);
    tc_ = new ToggleSwitch(toggle_frame, [this] { toggle_click(); });
    toggle_row->addWidget(tc_);
    row->addWidget(toggle_frame);

    if (model_.remembered_state(cmd_key_)) {
        state_ = {true, 1.0, 0.0};
        set_border(ACCENT_DIM);
        bar_col_ = ACCENT;
        bar_st_ = {BAR_LIT, BAR_LIT};
        // The bar drawn above keeps the idle look until this redraw: the
        // approach is already at its target, so its one step just draws.
        bar_loop_.start(ON_BAR_REDRAW_MS);
    }
    tc_->draw(state_);
    card_->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    connect(&model_, &UiModel::cardSwitched, this, &OptionCard::follow);
    connect(&model_, &UiModel::statesReset, this, &OptionCard::take_state);
}

void OptionCard::set_texts(const QString& title, const QString& description) {
    title_ = title;
    title_lbl_->setText(title);
    desc_lbl_->setText(description);
    const std::string key = kro::cmd_key(command_, title.toStdString());
    if (key == cmd_key_) return;
    cmd_key_ = key;
    take_state();
}

void OptionCard::take_state() {
    const bool on = model_.remembered_state(cmd_key_);
    spring_loop_.stop();
    bar_loop_.stop();
    state_ = {on, on ? 1.0 : 0.0, 0.0};
    spring_target_ = state_.pos;
    tc_->draw(state_);
    const bool hovered = going_;
    if (on) {
        set_border(hovered ? BORDER_HOVER_ON : ACCENT_DIM);
        bar_col_ = ACCENT;
        bar_st_ = {BAR_LIT, BAR_LIT};
    } else {
        set_border(hovered ? CARD_BORDER_HOVER : SEP_COLOR);
        bar_col_ = hovered ? ACCENT_DIM : CARD_BG;
        bar_st_ = hovered ? BarState{BAR_LIT, BAR_LIT} : BarState{BAR_IDLE, BAR_IDLE};
    }
    if (hovered) _set_bg(on ? CARD_HOVER_ON : CARD_HOVER);
    bar_cv_->draw(bar_st_.w, bar_col_);
}

QString OptionCard::description() const {
    return desc_lbl_->text();
}

void OptionCard::set_border(Rgb c) {
    border_colour_ = c;
    fill_background(wrapper_, c);
}

void OptionCard::_set_bg(Rgb c) {
    background_ = c;
    // The text and toggle frames are transparent, so the card's own
    // background shows through them; the two canvases paint their own.
    fill_background(card_, c);
    bar_cv_->set_background(c);
    tc_->set_background(c);
}

void OptionCard::set_text_colours() {
    set_text_colour(title_lbl_, title_colour(glow_t_));
    set_text_colour(desc_lbl_, description_colour(glow_t_));
}

void OptionCard::start_bar(Rgb colour, double target) {
    bar_col_ = colour;
    bar_st_.tgt = target;
    bar_loop_.start();
}

std::optional<int> OptionCard::spring_tick() {
    const bool moving = spring_step(state_, spring_target_);
    tc_->draw(state_);
    if (moving) return SPRING_INTERVAL_MS;
    return std::nullopt;
}

std::optional<int> OptionCard::bar_tick() {
    const bool moving = bar_step(bar_st_);
    bar_cv_->draw(bar_st_.w, bar_col_);
    if (moving) return BAR_INTERVAL_MS;
    return std::nullopt;
}

std::optional<int> OptionCard::glow_tick() {
    if (!going_) return std::nullopt;
    const bool rising = glow_step(glow_t_);
    set_text_colours();
    if (rising) return GLOW_INTERVAL_MS;
    return std::nullopt;
}

std::optional<int> OptionCard::dim_tick() {
    const bool falling = dim_step(glow_t_);
    set_text_colours();
    if (falling) return GLOW_INTERVAL_MS;
    return std::nullopt;
}

void OptionCard::toggle_click() {
    // The model remembers the new state and announces it; this card moves
    // to it with every other card of its key (follow).
    model_.switch_card(command_, title_.toStdString(), !model_.remembered_state(cmd_key_));
}

void OptionCard::follow(const std::string& key) {
    if (key != cmd_key_) return;
    const bool on = model_.remembered_state(cmd_key_);
    if (on == state_.on) return;
    state_.on = on;
    // One motion per toggle: the new one carries on from the current pos and vel.
    spring_target_ = on ? 1.0 : 0.0;
    spring_loop_.start();
    QAccessible::State checked;
    checked.checked = true;
    QAccessibleStateChangeEvent change(this, checked);
    QAccessible::updateAccessibility(&change);
    if (on) {
        set_border(ACCENT_DIM);
        start_bar(ACCENT, BAR_LIT);
    } else {
        set_border(SEP_COLOR);
        start_bar(CARD_BG, BAR_IDLE);
    }
}

void OptionCard::on_enter() {
    set_border(state_.on ? BORDER_HOVER_ON : CARD_BORDER_HOVER);
    _set_bg(state_.on ? CARD_HOVER_ON : CARD_HOVER);
    if (!state_.on) start_bar(ACCENT_DIM, BAR_LIT);
    going_ = true;
    glow_loop_.start();
}

void OptionCard::on_leave() {
    set_border(state_.on ? ACCENT_DIM : SEP_COLOR);
    _set_bg(CARD_BG);
    if (!state_.on) start_bar(CARD_BG, BAR_IDLE);
    going_ = false;
    dim_loop_.start();
}

bool OptionCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == card_) {
        if (event->type() == QEvent::Enter) on_enter();
        if (event->type() == QEvent::Leave) on_leave();
    }
    return QWidget::eventFilter(watched, event);
}

void OptionCard::keyPressEvent(QKeyEvent* event) {
    if (is_press_key(event)) {
        toggle_click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OptionCard::focusInEvent(QFocusEvent* event) {
    // A card reached by the keyboard (or given the focus back after a
    // rebuild) scrolls into view; one clicked is already where the pointer is.
    if (event->reason() != Qt::MouseFocusReason) {
        for (QWidget* p = parentWidget(); p != nullptr; p = p->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                area->ensureWidgetVisible(this, 0, 0);
                break;
            }
        }
    }
    update();
    QWidget::focusInEvent(event);
}

void OptionCard::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void OptionCard::paintEvent(QPaintEvent*) {
    // The outline lies in the margin just outside the card's border.
    if (!shows_focus_cue(this)) return;
    QPainter p(this);
    paint_focus_cue(p, this, wrapper_->geometry().adjusted(-1, -1, 1, 1));
}

}  // namespace kro::ui
