/*
 * Creates each box centred on the main window and records it in one QPointer slot per kind. A slot
 * becomes null once its box is destroyed. That is how ask_close and tell_notice tell whether
 * theirs is still open, while the confirmation, success and failure calls simply overwrite their
 * slot.
 */
#include "ui/window/boxes/box_service.h"

#include <QPushButton>

#include "ui/toolkit/flat_button.h"

namespace kro::ui {

ConfirmBox* BoxService::ask(QPointer<ConfirmBox>& slot, Operation op, const ConfirmTexts& texts,
                            std::function<void()> yes) {
    auto* box = new ConfirmBox(main_window_, op, texts);
    slot = box;
    // Because the box is the connection's context, the yes callback is dropped along with the box
    // and can only run while that box exists.
    QObject::connect(box->yes_button(), &QPushButton::clicked, box, std::move(yes));
    box->show();
    return box;
}

ConfirmBox* BoxService::ask_confirm(Operation op, const ConfirmTexts& texts,
                                    std::function<void()> yes) {
    return ask(confirm_, op, texts, std::move(yes));
}

ConfirmBox* BoxService::ask_close(const ConfirmTexts& texts, std::function<void()> yes) {
    if (close_ != nullptr) {
        close_->raise();
        close_->activateWindow();
        return close_;
    }
    ConfirmBox* box = ask(close_, Operation::apply, texts, std::move(yes));
    box->setObjectName("close_box");
    return box;
}

ResultBox* BoxService::tell_success(Operation op, const ResultTexts& texts) {
    success_ = ResultBox::success(main_window_, op, texts);
    return success_;
}

ResultBox* BoxService::tell_failures(const ResultTexts& texts, const QStringList& titles) {
    failure_ = ResultBox::failure(main_window_, texts, titles);
    return failure_;
}

ResultBox* BoxService::tell_notice(const ResultTexts& texts, const QStringList& lines) {
    // While a notice is open no second one is built, and callers get null back.
    if (notice_ != nullptr) return nullptr;
    notice_ = ResultBox::notice(main_window_, texts, lines);
    return notice_;
}

}  // namespace kro::ui
