#pragma once

#include <QPushButton>

#include "palette.h"

namespace kro::ui {

// A flat, borderless button with a background, a text colour and the two
// colours it shows while pressed. Its width is given in characters of its
// font, as the dialogs and the bottom bar lay their buttons out.
class FlatButton final : public QPushButton {
    Q_OBJECT

  public:
    struct Look {
        Rgb background;
        Rgb text;
        Rgb pressed_background;
        Rgb pressed_text;
    };

    FlatButton(const QString& text, const QFont& font, Look look, int width_chars, QWidget* parent);

    void set_background(Rgb c);
    [[nodiscard]] Rgb background() const { return look_.background; }

  protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
};

}  // namespace kro::ui
