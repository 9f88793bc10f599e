#include "ui_model.h"

namespace kro::ui {

UiModel::UiModel(CommandRunner& runner, QObject* parent) : QObject(parent), changes_(runner) {}

void UiModel::set_language(Language l) {
    if (l == language_) return;
    language_ = l;
    emit languageChanged(l);
}

void UiModel::toggle_language() {
    set_language(language_ == Language::tr ? Language::en : Language::tr);
}

void UiModel::set_rights(const kro::platform::RightsFacts& facts) {
    if (facts == rights_) return;
    rights_ = facts;
    emit rightsChanged();
}

void UiModel::switch_card(ActionRef command, const std::string& title, bool on) {
    changes_.remember(cmd_key(command, title), on);
    if (on) {
        changes_.select_change(command, title);
    } else {
        changes_.withdraw_change(command, title);
    }
    emit countsChanged();
}

void UiModel::apply(OperationReport report, FailureReport each_failure) {
    apply(OperationHooks{{}, {}, std::move(each_failure), std::move(report)});
}

void UiModel::undo(OperationReport report, FailureReport each_failure) {
    undo(OperationHooks{{}, {}, std::move(each_failure), std::move(report)});
}

void UiModel::apply(OperationHooks hooks) {
    changes_.do_apply(std::move(hooks));
    emit countsChanged();
}

void UiModel::undo(OperationHooks hooks) {
    changes_.do_undo(std::move(hooks));
    emit countsChanged();
    emit statesReset();
}

void UiModel::stop_commands() {
    const std::vector<DroppedChange> dropped = changes_.queue().stop();
    if (!dropped.empty()) emit commandsDropped(dropped);
}

}  // namespace kro::ui
