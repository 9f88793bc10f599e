/*
 * Carries out the model's operations on its change set and announces each result through signals,
 * so widgets never call one another. Apply and undo first hand the journal state expected at the
 * end to the first-step hook, then start the commands. Undo and restore also emit statesReset,
 * because card states change wholesale there.
 */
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

void UiModel::switch_card(ActionRef command, const std::string& title, bool on) {
    changes_.remember(cmd_key(command, title), on);
    if (on) {
        changes_.select_change(command, title);
    } else {
        changes_.withdraw_change(command, title);
    }
    emit countsChanged();
}

void UiModel::restore(const JournalState& state) {
    changes_.restore(state.applied_changes, state.toggle_states);
    emit countsChanged();
    emit statesReset();
}

void UiModel::apply(OperationReport report, FailureReport each_failure) {
    // The hook runs before any command starts, so it hears the journal's end state first.
    if (first_step_) first_step_(journal_after_apply(changes_));
    changes_.do_apply(std::move(report), std::move(each_failure));
    emit countsChanged();
}

void UiModel::undo(OperationReport report, FailureReport each_failure) {
    if (first_step_) first_step_(journal_after_undo(changes_));
    changes_.do_undo(std::move(report), std::move(each_failure));
    emit countsChanged();
    emit statesReset();
}

}  // namespace kro::ui
