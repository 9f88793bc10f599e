#pragma once

#include <QFrame>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "changes/tweak_action.h"
#include "ui/pages/card_motion.h"
#include "ui/style/palette.h"
#include "ui/toolkit/animation.h"

class QLabel;

namespace kro::ui {

class UiModel;

// The thin bar at a card's left edge.
class AccentBar final : public QWidget {
    Q_OBJECT

  public:
    explicit AccentBar(QWidget* parent);
    // What the bar shows: the width and colour handed to the last draw.
    void draw(double width, Rgb colour);
    void set_background(Rgb c);
    [[nodiscard]] double drawn_width() const { return width_; }
    [[nodiscard]] Rgb drawn_colour() const { return colour_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double width_ = 0;
    Rgb colour_;
    Rgb background_;
};

// The toggle switch: a track and a knob that slides on a spring.
class ToggleSwitch final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int WIDTH = 52;
    static constexpr int HEIGHT = 28;

    ToggleSwitch(QWidget* parent, std::function<void()> on_press);
    void draw(const ToggleState& state);
    void set_background(Rgb c);
    [[nodiscard]] const ToggleState& drawn() const { return drawn_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    std::function<void()> on_press_;
    ToggleState drawn_;
    Rgb background_;
};

// One option of a page: title, description and a toggle that selects or
// withdraws the option's change. It holds no state of its own: it shows the
// state the model remembers for its key, moves to the state the model
// announces for that key (so every card of the same action looks the same)
// and takes its state at once when the model resets them all.
class OptionCard final : public QWidget {
    Q_OBJECT

  public:
    OptionCard(QWidget* parent, UiModel& model, const QString& title, const QString& description,
               ActionRef command);

    void toggle_click();
    // New texts in place, as the language switched. A card whose key is its
    // title (one without an action) may stand for another key now: it takes
    // that key's state at once.
    void set_texts(const QString& title, const QString& description);
    void on_enter();
    void on_leave();

    [[nodiscard]] const std::string& cmd_key() const { return cmd_key_; }
    [[nodiscard]] const ToggleState& state() const { return state_; }
    [[nodiscard]] const BarState& bar() const { return bar_st_; }
    [[nodiscard]] Rgb bar_colour() const { return bar_col_; }
    [[nodiscard]] double glow_level() const { return glow_t_; }
    [[nodiscard]] Rgb border_colour() const { return border_colour_; }
    [[nodiscard]] Rgb background() const { return background_; }
    [[nodiscard]] ToggleSwitch* toggle() const { return tc_; }
    [[nodiscard]] AccentBar* accent_bar() const { return bar_cv_; }
    [[nodiscard]] QWidget* card_frame() const { return card_; }
    [[nodiscard]] QLabel* title_label() const { return title_lbl_; }
    [[nodiscard]] QLabel* description_label() const { return desc_lbl_; }
    [[nodiscard]] Animation& spring_loop() { return spring_loop_; }
    [[nodiscard]] Animation& bar_loop() { return bar_loop_; }
    [[nodiscard]] Animation& glow_loop() { return glow_loop_; }
    [[nodiscard]] Animation& dim_loop() { return dim_loop_; }

    [[nodiscard]] const QString& title() const { return title_; }
    [[nodiscard]] QString description() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Space or Enter switches the focused card, as a press on its toggle.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // Moves to the state the model remembers, as a toggle does.
    void follow(const std::string& key);
    // Shows the remembered state at once, as a card drawn anew shows it.
    void take_state();
    void set_border(Rgb c);
    void _set_bg(Rgb c);
    void set_text_colours();
    void start_bar(Rgb colour, double target);
    std::optional<int> spring_tick();
    std::optional<int> bar_tick();
    std::optional<int> glow_tick();
    std::optional<int> dim_tick();

    UiModel& model_;
    QString title_;
    ActionRef command_;
    std::string cmd_key_;

    ToggleState state_;
    double spring_target_ = 0.0;
    BarState bar_st_;
    Rgb bar_col_ = CARD_BG;
    double glow_t_ = 0.0;
    bool going_ = false;
    Rgb border_colour_ = SEP_COLOR;
    Rgb background_ = CARD_BG;

    QFrame* wrapper_;
    QFrame* card_;
    AccentBar* bar_cv_;
    QLabel* title_lbl_;
    QLabel* desc_lbl_;
    ToggleSwitch* tc_;
    Animation spring_loop_;
    Animation bar_loop_;
    Animation glow_loop_;
    Animation dim_loop_;
};

}  // namespace kro::ui
