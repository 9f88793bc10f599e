/*
 * Draws and drives one sidebar menu entry, which shares a MenuGroup with its siblings. The
 * constructor builds the nested widgets and leaves the colouring to show_look, which maps one of
 * three looks to colours, label weight and the active bullet, and does nothing when the look is
 * unchanged. activate makes the pressed button the group's only active one, tells accessibility
 * clients which buttons changed, and emits activated. Hover events change the look only on
 * inactive buttons. An event filter on three child widgets paints the focus outline on the inner
 * frame and swallows presses on the accent line and the bullet.
 */
#include "ui/window/sidebar/menu_button.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/style/fonts.h"
#include "ui/toolkit/focus_cue.h"
#include "ui/toolkit/surface.h"

namespace kro::ui {
namespace {

inline constexpr Rgb HOVER_BG{0x08, 0x10, 0x18};
inline constexpr Rgb HOVER_TEXT{0xaa, 0xaa, 0xcc};
inline constexpr int ICON_POINTS = 13;
inline constexpr int LABEL_POINTS = 10;
inline constexpr int DOT_POINTS = 6;

struct LookColours {
    Rgb background;
    Rgb icon;
    Rgb accent_line;
    Rgb text;
    bool bold;
    bool dot;
};

// Idle is the fallback after the switch; its background and accent line are both SIDEBAR_BG, so
// the line cannot be seen.
LookColours colours_of(MenuButton::Look look) {
    switch (look) {
        case MenuButton::Look::hover:
            return {HOVER_BG, ACCENT, ACCENT_DIM, HOVER_TEXT, false, false};
        case MenuButton::Look::active:
            return {ACTIVE_TINT, WHITE, ACCENT, WHITE, true, true};
        case MenuButton::Look::idle:
            break;
    }
    return {SIDEBAR_BG, TEXT_DIM, SIDEBAR_BG, TEXT_MUTED, false, false};
}

}  // namespace

MenuIcon::MenuIcon(QWidget* parent, const QString& glyph)
    : QWidget(parent), glyph_(glyph), text_(glyph, ui_font(ICON_POINTS)), colour_(TEXT_DIM) {
    setFixedSize(28, 24);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void MenuIcon::set_colour(Rgb c) {
    // No repaint when the colour is unchanged, which show_look relies on, since it sets the colour
    // on every look change.
    if (c == colour_) return;
    colour_ = c;
    update();
}

void MenuIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(qcolor(colour_));
    // 14, 12 is the centre of the fixed 28 × 24 size set in the constructor.
    text_.draw_centred(p, 14, 12);
}

MenuButton::MenuButton(QWidget* parent, MenuGroup& group, const QString& icon, const QString& label,
                       Page page)
    : QWidget(parent), group_(group), page_(page) {
    fill_background(this, SIDEBAR_BG);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 2, 0, 2);
    outer->setSpacing(0);

    inner_frame_ = new QWidget(this);
    outer->addWidget(inner_frame_);
    auto* row = new QHBoxLayout(inner_frame_);
    row->setContentsMargins(10, 5, 10, 5);
    row->setSpacing(0);

    accent_line_ = new QWidget(inner_frame_);
    accent_line_->setFixedWidth(3);
    row->addWidget(accent_line_);

    icon_canvas_ = new MenuIcon(inner_frame_, icon);
    row->addSpacing(4);
    row->addWidget(icon_canvas_);
    row->addSpacing(2);

    text_label_ = new QLabel(label, inner_frame_);
    text_label_->setTextFormat(Qt::PlainText);
    text_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text_label_->setCursor(Qt::PointingHandCursor);
    // A minimum width of 1 lets the layout squeeze the label below its text's width in a narrow
    // column.
    text_label_->setMinimumWidth(1);
    row->addWidget(text_label_, 1);

    active_dot_ = new QLabel(inner_frame_);
    active_dot_->setTextFormat(Qt::PlainText);
    active_dot_->setFont(ui_font(DOT_POINTS));
    active_dot_->setCursor(Qt::PointingHandCursor);
    set_text_colour(active_dot_, ACCENT);
    row->addSpacing(5);
    row->addWidget(active_dot_);
    row->addSpacing(5);

    // Neither the accent line nor the bullet answers a press.
    accent_line_->installEventFilter(this);
    active_dot_->installEventFilter(this);
    // The focus outline is drawn on the inner frame's edge, over its
    // background and under its contents.
    inner_frame_->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);

    look_ = Look::active;  // anything but idle, so that the first look is applied
    set_idle();
}

void MenuButton::show_look(Look look) {
    if (look == look_) return;
    look_ = look;
    const LookColours c = colours_of(look);
    fill_background(inner_frame_, c.background);
    fill_background(accent_line_, c.accent_line);
    icon_canvas_->set_colour(c.icon);
    set_text_colour(text_label_, c.text);
    text_label_->setFont(ui_font(LABEL_POINTS, c.bold));
    active_dot_->setText(c.dot ? QStringLiteral("\u25cf") : QString());
}

void MenuButton::set_label(const QString& label) {
    text_label_->setText(label);
}

void MenuButton::set_idle() {
    show_look(Look::idle);
}

void MenuButton::set_hover() {
    show_look(Look::hover);
}

void MenuButton::set_active() {
    show_look(Look::active);
}

void MenuButton::activate() {
    // The previous active button is kept so that both it and this one get a state event; when this
    // button already was the active one, it gets two.
    MenuButton* was = group_._active_btn;
    for (MenuButton* b : group_._all_btns) b->set_idle();
    set_active();
    group_._active_btn = this;
    // Screen readers hear which tab is selected now.
    QAccessible::State selected;
    selected.selected = true;
    for (MenuButton* b : {was, this}) {
        if (b == nullptr) continue;
        QAccessibleStateChangeEvent change(b, selected);
        QAccessible::updateAccessibility(&change);
    }
    emit activated(page_);
}

void MenuButton::on_enter() {
    if (!is_active()) set_hover();
}

void MenuButton::on_leave() {
    if (!is_active()) set_idle();
}

void MenuButton::keyPressEvent(QKeyEvent* event) {
    if (is_press_key(event)) {
        activate();
        return;
    }
    // Down gives +1 and Up −1; any other key, or an arrow pressed with a modifier, goes to the
    // base class.
    const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
    if (step == 0 || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto& all = group_._all_btns;
    const auto it = std::find(all.begin(), all.end(), this);
    // A button that is missing from its group's list moves no focus.
    if (it == all.end()) return;
    const auto index = static_cast<std::ptrdiff_t>(it - all.begin()) + step;
    // The ends hold, as in a list: no wrapping round.
    if (index >= 0 && index < static_cast<std::ptrdiff_t>(all.size())) {
        all[static_cast<std::size_t>(index)]->setFocus(Qt::OtherFocusReason);
    }
}

void MenuButton::focusInEvent(QFocusEvent* event) {
    // The repaint lets the inner frame's paint filter add or drop the focus outline.
    inner_frame_->update();
    QWidget::focusInEvent(event);
    emit focused(page_);
}

void MenuButton::focusOutEvent(QFocusEvent* event) {
    inner_frame_->update();
    QWidget::focusOutEvent(event);
}

void MenuButton::mousePressEvent(QMouseEvent* event) {
    // The 2-px gaps above and below the inner frame belong to the column:
    // a press there reaches the column and activates nothing.
    if (event->button() != Qt::LeftButton ||
        !inner_frame_->geometry().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Accepting the press keeps it from travelling on to the parent column.
    event->accept();
    activate();
}

void MenuButton::enterEvent(QEnterEvent* event) {
    on_enter();
    QWidget::enterEvent(event);
}

void MenuButton::leaveEvent(QEvent* event) {
    on_leave();
    QWidget::leaveEvent(event);
}

bool MenuButton::eventFilter(QObject* watched, QEvent* event) {
    // The outline is drawn only while shows_focus_cue holds for this button; returning false lets
    // the inner frame's own painting run afterwards.
    if (watched == inner_frame_ && event->type() == QEvent::Paint) {
        if (shows_focus_cue(this)) {
            QPainter p(inner_frame_);
            paint_focus_cue(p, this, inner_frame_->rect());
        }
        return false;
    }
    if ((watched == accent_line_ || watched == active_dot_) &&
        (event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick)) {
        // Swallowing the press keeps it from travelling up through the inner frame to this
        // button's mousePressEvent, which would activate the entry; double clicks are caught too.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kro::ui
