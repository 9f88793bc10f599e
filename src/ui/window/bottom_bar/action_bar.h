#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "changes/change_set.h"
#include "changes/texts/action_texts.h"
#include "ui/model/ui_model.h"

class QLabel;

namespace kro::ui {

class ActivityMark;
class FlatButton;
class OperationBoxes;

// The bottom bar: the change counter with the Apply and Undo buttons, and
// the boxes they open. It holds none of the changes' state: every refresh
// reads the counts from the model, and the model tells it when they change
// and which changes of an operation failed; the bar only presents them.
class ActionBar final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int HEIGHT = 70;

    // `boxes` opens the boxes of Apply and Undo (on the main window).
    ActionBar(QWidget* parent, OperationBoxes& boxes, UiModel& model);

    void update_button_states();
    void apply_changes();
    void undo_changes();

    [[nodiscard]] QLabel* change_counter() const { return change_counter_; }
    [[nodiscard]] FlatButton* apply_btn() const { return apply_btn_; }
    [[nodiscard]] FlatButton* undo_btn() const { return undo_btn_; }
    // The note that commands run or wait, with its activity mark; hidden
    // while none does.
    [[nodiscard]] QLabel* running_note() const { return running_note_; }
    [[nodiscard]] ActivityMark* activity_mark() const { return activity_; }
    // The bar's places on the keyboard's way: Apply, then Undo.
    [[nodiscard]] std::vector<QWidget*> focus_places() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // Opens the confirmation of an apply-all or undo-all, if there is anything to do.
    void confirm(Operation op);
    // The Yes of that box: runs the operation, then refreshes and reports.
    void carry_out(Operation op, Language lang);
    struct FailureFeed;
    // The model's reports of an operation this bar carried out.
    void on_change_failed(OperationTag op, const std::vector<FailedChange>& so_far);
    void on_operation_ended(OperationTag op);
    // Shows the failures of one operation so far: in the box that lists
    // them, opened or reopened once no success or confirmation box is in the
    // way, else as soon as that box has closed.
    void show_failures(const std::shared_ptr<FailureFeed>& feed);
    // The queue's count of commands that run or wait, as it last said.
    void show_running(const QueueCounts& counts);
    [[nodiscard]] std::string running_note_text() const;

    OperationBoxes& boxes_;
    UiModel& model_;
    QLabel* change_counter_;
    FlatButton* undo_btn_;
    FlatButton* apply_btn_;
    ActivityMark* activity_;
    QLabel* running_note_;
    QueueCounts running_{};
    // The boxes of the operations this bar carried out, until they end.
    std::map<OperationId, std::shared_ptr<FailureFeed>> feeds_;
};

}  // namespace kro::ui
