#pragma once

#include <QLabel>
#include <QWidget>
#include <vector>

#include "changes/catalogue.h"
#include "ui/style/palette.h"
#include "ui/toolkit/sweep_painter.h"

namespace kro::ui {

class MenuButton;

// The buttons of one menu build, in menu order, and the one pressed last.
struct MenuGroup {
    std::vector<MenuButton*> _all_btns;
    MenuButton* _active_btn = nullptr;
};

// The icon glyph of a menu button, 28 × 24, drawn at its centre.
class MenuIcon final : public QWidget {
    Q_OBJECT
  public:
    MenuIcon(QWidget* parent, const QString& glyph);
    void set_colour(Rgb c);
    [[nodiscard]] Rgb colour() const { return colour_; }
    [[nodiscard]] const QString& glyph() const { return glyph_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString glyph_;
    CachedText text_;
    Rgb colour_;
};

// One entry of the sidebar menu. The widget itself is the outer frame (a
// 2-px gap above and below); inside it the inner frame holds the accent
// line, the icon, the label and the active bullet. A press (not a release)
// anywhere on the inner frame, the icon or the label activates it; the gaps,
// the accent line and the bullet take no press.
class MenuButton final : public QWidget {
    Q_OBJECT
  public:
    enum class Look { idle, hover, active };

    MenuButton(QWidget* parent, MenuGroup& group, const QString& icon, const QString& label,
               Page page);

    void set_idle();
    void set_hover();
    void set_active();
    // The entry's text in another language, in place.
    void set_label(const QString& label);

    // Every button of the group idle, this one active and marked as the
    // group's active button, then activated(page) — also when it already
    // was the active one, so that its page is drawn again.
    void activate();
    // Hover looks come and go, except on the active button.
    void on_enter();
    void on_leave();

    [[nodiscard]] Look look() const { return look_; }
    [[nodiscard]] Page page() const { return page_; }
    [[nodiscard]] bool is_active() const { return group_._active_btn == this; }

    [[nodiscard]] QWidget* inner_frame() const { return inner_frame_; }
    [[nodiscard]] QWidget* accent_line() const { return accent_line_; }
    [[nodiscard]] MenuIcon* icon_canvas() const { return icon_canvas_; }
    [[nodiscard]] QLabel* text_label() const { return text_label_; }
    [[nodiscard]] QLabel* active_dot() const { return active_dot_; }

  signals:
    void activated(kro::Page page);
    // The entry took the keyboard's focus (the menu scrolls it into view).
    void focused(kro::Page page);

  protected:
    // The menu is one stop of the keyboard's way: Up and Down move within
    // it, Space or Enter opens the focused entry's page.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void show_look(Look look);

    MenuGroup& group_;
    Page page_;
    Look look_ = Look::idle;
    QWidget* inner_frame_ = nullptr;
    QWidget* accent_line_ = nullptr;
    MenuIcon* icon_canvas_ = nullptr;
    QLabel* text_label_ = nullptr;
    QLabel* active_dot_ = nullptr;
};

}  // namespace kro::ui
