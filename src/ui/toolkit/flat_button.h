#pragma once

#include <QPushButton>
#include <optional>

#include "ui/style/palette.h"

namespace kro::ui {

// A flat, borderless button with a background, a text colour and the two
// colours it shows while pressed; optionally it takes other colours while the
// pointer is over it. Its width is given in characters of its font, as the
// title bar, the dialogs and the bottom bar lay their buttons out.
class FlatButton final : public QPushButton {
    Q_OBJECT

  public:
    struct Look {
        Rgb background;
        Rgb text;
        Rgb pressed_background;
        Rgb pressed_text;
    };
    // The colours set when the pointer enters and when it leaves, while the
    // button is enabled; a disabled button does not react to the pointer.
    struct Hover {
        Rgb enter_background;
        Rgb enter_text;
        Rgb leave_background;
        Rgb leave_text;
    };

    FlatButton(const QString& text, const QFont& font, Look look, int width_chars, QWidget* parent,
               std::optional<Hover> hover = std::nullopt);

    void set_background(Rgb c);
    [[nodiscard]] Rgb background() const { return look_.background; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void show_colours(Rgb background, Rgb text);

    Look look_;
    std::optional<Hover> hover_;
};

}  // namespace kro::ui
