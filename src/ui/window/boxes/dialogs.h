#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QStringList>

#include "changes/texts/action_texts.h"
#include "ui/style/palette.h"

namespace kro::ui {

class FlatButton;

// The modal box that asks before Apply or Undo. It holds the application's
// input while open. Whoever opens it connects Yes and closes the box once
// that work is done; No, or closing the box, changes nothing.
class ConfirmBox final : public QDialog {
    Q_OBJECT

  public:
    static constexpr int WIDTH = 400;
    static constexpr int HEIGHT = 250;        // taller by the rights warning, when it has one
    static constexpr int NOTICE_MARGIN = 20;  // left and right of the warning
    static constexpr int NOTICE_SPACE = 4;    // above and below it

    ConfirmBox(QWidget* main_window, Operation op, const ConfirmTexts& texts);

    [[nodiscard]] FlatButton* yes_button() const { return yes_; }
    [[nodiscard]] FlatButton* no_button() const { return no_; }

  private:
    FlatButton* yes_;
    FlatButton* no_;
};

// The small box that reports an outcome: a glyph and a text, and for a
// failure the titles of the changes that failed. A success box closes itself
// after two seconds; a failure box stays until the user closes it.
class ResultBox final : public QDialog {
    Q_OBJECT

  public:
    static constexpr int WIDTH = 300;
    static constexpr int HEIGHT = 150;
    static constexpr int AUTO_CLOSE_MS = 2000;

    static ResultBox* success(QWidget* main_window, Operation op, const ResultTexts& texts);
    static ResultBox* failure(QWidget* main_window, const ResultTexts& texts,
                              const QStringList& failed_titles);
    // A box of the failure box's kind that tells something other than a
    // failed change (the program's record of its changes), with its details.
    static ResultBox* notice(QWidget* main_window, const ResultTexts& texts,
                             const QStringList& lines);
    // A failure box's list, replaced as more failures come in.
    void set_failed_titles(const QStringList& titles);

    // Whether the box closes itself (AUTO_CLOSE_MS after it opened, on the
    // main window's frame clock): a success box does, a failure box does not.
    [[nodiscard]] bool auto_closes() const { return auto_closes_; }

  private:
    bool auto_closes_ = false;
    QPointer<QLabel> failed_list_;  // a failure box's list
    ResultBox(QWidget* main_window, const ResultTexts& texts, Rgb glyph_colour,
              const QStringList& lines);
};

// Moves a top-level box so that it is centred on `main_window`.
void centre_on(QWidget* box, const QWidget* main_window);

}  // namespace kro::ui
