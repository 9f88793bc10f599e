#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "ui/model/ui_model.h"
#include "ui/toolkit/ui_relay.h"

class QPushButton;

namespace kro::ui {

// The band directly above the bottom bar that says when changes cannot reach
// the system (no administrator rights) or would reach another user's profile
// (the program runs as another account than the signed-in one). Hidden while
// there is nothing to say. Its one line is elided when narrow and given whole
// as its tooltip; it follows the model's facts and language.
//
// Without rights, and with a way to restart elevated, a link at its right end
// starts the program again through the elevation prompt. The prompt blocks,
// so it is asked for on a worker thread; the window closes only once the new
// program has started, and a refused prompt leaves everything as it was.
class NoticeStrip final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int HEIGHT = 30;  // the 1-px line included
    static constexpr int MARGIN = 20;  // left and right, as the bottom bar's
    static constexpr int GAP = 12;     // between the text and the link

    // Starts the program again with administrator rights and blocks until the
    // prompt is answered; true once the new program has started. Runs on a
    // worker thread.
    using Restarter = std::function<bool()>;

    NoticeStrip(QWidget* parent, UiModel& model);

    // No restarter (the default), no link.
    void set_restarter(Restarter restarter);

    // Whether there is something to say; the strip shows exactly then.
    [[nodiscard]] bool has_notice() const { return !text_.isEmpty(); }
    [[nodiscard]] const QString& full_text() const { return text_; }
    // The line as drawn: elided with "…" when the room is too narrow.
    [[nodiscard]] QString shown_text() const;
    // Where the line is drawn.
    [[nodiscard]] QRect text_rect() const;
    [[nodiscard]] QPushButton* restart_link() const { return link_; }
    // The strip's place on the keyboard's way: its link.
    [[nodiscard]] std::vector<QWidget*> focus_places() const;
    // The elevation prompt is open.
    [[nodiscard]] bool asking() const { return asking_; }

  signals:
    // The program runs again, elevated: this one may go.
    void restartStarted();
    // The prompt was refused or the start failed; nothing has changed.
    void restartFailed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void refresh();
    void place_link();
    void restart();
    void restart_done(bool started);

    UiModel& model_;
    QString text_;
    Restarter restarter_;
    QPushButton* link_;
    bool asking_ = false;
    UiRelay relay_{this};
};

}  // namespace kro::ui
