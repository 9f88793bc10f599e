#pragma once

#include <QPointer>
#include <QStringList>
#include <functional>

#include "changes/texts/action_texts.h"
#include "ui/window/boxes/dialogs.h"

class QWidget;

namespace kro::ui {

// What the bottom bar needs of the boxes: it asks and tells through this,
// and never builds or finds a box itself.
class OperationBoxes {
  public:
    virtual ~OperationBoxes() = default;
    // Opens the confirmation of an apply-all or undo-all; `yes` runs on its Yes.
    virtual ConfirmBox* ask_confirm(Operation op, const ConfirmTexts& texts,
                                    std::function<void()> yes) = 0;
    virtual ResultBox* tell_success(Operation op, const ResultTexts& texts) = 0;
    virtual ResultBox* tell_failures(const ResultTexts& texts, const QStringList& titles) = 0;
    // The open confirmation, if any.
    [[nodiscard]] virtual ConfirmBox* confirm_box() const = 0;

  protected:
    OperationBoxes() = default;
    OperationBoxes(const OperationBoxes&) = default;
    OperationBoxes& operator=(const OperationBoxes&) = default;
};

// Every box of one main window: the confirmations of Apply and Undo, the
// results, the notices about the journal and the question before closing.
// It builds them centred on the window and keeps the one of each kind that
// is open, for whoever must raise, update or look at it.
class BoxService final : public OperationBoxes {
  public:
    explicit BoxService(QWidget* main_window) : main_window_(main_window) {}

    ConfirmBox* ask_confirm(Operation op, const ConfirmTexts& texts,
                            std::function<void()> yes) override;
    ResultBox* tell_success(Operation op, const ResultTexts& texts) override;
    ResultBox* tell_failures(const ResultTexts& texts, const QStringList& titles) override;
    // A notice of the failure box's kind (the journal's); one at a time:
    // while one is open, another is not opened and null is returned.
    ResultBox* tell_notice(const ResultTexts& texts, const QStringList& lines);
    // Asks before closing while commands wait; `yes` runs on its Yes. While
    // the question is open, asking again raises it.
    ConfirmBox* ask_close(const ConfirmTexts& texts, std::function<void()> yes);

    [[nodiscard]] ConfirmBox* confirm_box() const override { return confirm_; }
    [[nodiscard]] ResultBox* success_box() const { return success_; }
    [[nodiscard]] ResultBox* failure_box() const { return failure_; }
    [[nodiscard]] ResultBox* notice_box() const { return notice_; }
    [[nodiscard]] ConfirmBox* close_box() const { return close_; }

  private:
    ConfirmBox* ask(QPointer<ConfirmBox>& slot, Operation op, const ConfirmTexts& texts,
                    std::function<void()> yes);

    QWidget* main_window_;
    QPointer<ConfirmBox> confirm_;
    QPointer<ResultBox> success_;
    QPointer<ResultBox> failure_;
    QPointer<ResultBox> notice_;
    QPointer<ConfirmBox> close_;
};

}  // namespace kro::ui
