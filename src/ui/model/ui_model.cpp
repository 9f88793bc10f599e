#include "ui/model/ui_model.h"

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
    const std::string key = cmd_key(command, title);
    changes_.remember(key, on);
    if (on) {
        changes_.select_change(command, title);
    } else {
        changes_.withdraw_change(command, title);
    }
    emit cardSwitched(key);
    emit countsChanged();
}

void UiModel::apply(OperationReport report, FailureReport each_failure) {
    apply(OperationHooks{{}, {}, std::move(each_failure), std::move(report)});
}

void UiModel::undo(OperationReport report, FailureReport each_failure) {
    undo(OperationHooks{{}, {}, std::move(each_failure), std::move(report)});
}

void UiModel::restore(const JournalState& state) {
    changes_.restore(state.applied_changes, state.toggle_states);
    emit countsChanged();
    emit statesReset();
}

void UiModel::keep_journal(JournalSave save, JournalSave save_last,
                           std::function<void(std::string)> failed) {
    save_journal_ = std::move(save);
    save_last_journal_ = std::move(save_last);
    journal_failed_ = std::move(failed);
}

OperationHooks UiModel::with_journal(OperationHooks hooks, JournalState after) const {
    if (!save_journal_) return hooks;
    hooks.first_step = [before = std::move(hooks.first_step), save = save_journal_,
                        after = std::move(after)] {
        if (before) before();
        save(after);
    };
    if (!hooks.first_step_failed) hooks.first_step_failed = journal_failed_;
    return hooks;
}

void UiModel::apply(OperationHooks hooks) {
    changes_.do_apply(with_journal(std::move(hooks), journal_after_apply(changes_)));
    emit countsChanged();
}

void UiModel::undo(OperationHooks hooks) {
    changes_.do_undo(with_journal(std::move(hooks), journal_after_undo(changes_)));
    emit countsChanged();
    emit statesReset();
}

void UiModel::stop_commands() {
    const std::vector<DroppedChange> dropped = changes_.queue().stop();
    if (save_last_journal_) {
        last_write_ = std::async(std::launch::async, [save = save_last_journal_,
                                                      last = journal_at_close(changes_, dropped)] {
            try {
                save(last);
            } catch (...) {
                // Nobody is left to tell: the window is closing.
            }
        });
    }
    if (!dropped.empty()) emit commandsDropped(dropped);
}

}  // namespace kro::ui
