#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "action_texts.h"
#include "change_set.h"
#include "ui_relay.h"

class QLabel;
class QWidget;

namespace kro::ui {

class ConfirmBox;
class FlatButton;

// The bottom bar's change counter with the Apply and Undo buttons, and the
// boxes they open. It holds no state of its own: every refresh reads the
// counts from the change set.
class ActionBar final : public QObject {
    Q_OBJECT

  public:
    struct Hooks {
        std::function<QString()> lang;
        // Draws the current page again after an undo.
        std::function<void()> rerender_current_page;
    };

    ActionBar(QWidget* bottom_bar, QWidget* main_window, ChangeSet& changes, Hooks hooks);

    void update_button_states();
    void apply_changes();
    void undo_changes();

    QLabel* change_counter;
    FlatButton* undo_btn;
    FlatButton* apply_btn;

  private:
    // Opens the confirmation of an apply-all or undo-all, if there is anything to do.
    void confirm(Operation op);
    // The Yes of that box: runs the operation, then refreshes and reports.
    void carry_out(Operation op, ConfirmBox* box, const QString& lang);
    OperationReport report_failures(Operation op, const QString& lang);

    QWidget* main_window_;
    ChangeSet& changes_;
    Hooks hooks_;
    UiRelay relay_{this};
};

}  // namespace kro::ui
