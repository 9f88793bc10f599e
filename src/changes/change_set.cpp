#include "changes/change_set.h"

#include <algorithm>

namespace kro {

std::string cmd_key(ActionRef func, std::string_view title) {
    return func != nullptr ? std::string(func->name) : std::string(title);
}

std::string ChangeEntry::cmd_key() const {
    return kro::cmd_key(func, desc);
}

bool ChangeSet::has_pending(const std::string& key) const {
    return std::any_of(pending_changes_.begin(), pending_changes_.end(),
                       [&](const ChangeEntry& e) { return e.cmd_key() == key; });
}

void ChangeSet::select_change(ActionRef func, std::string_view title) {
    if (!has_pending(cmd_key(func, title)))
        pending_changes_.push_back({func, true, std::string(title)});
}

void ChangeSet::withdraw_change(ActionRef func, std::string_view title) {
    const std::string key = cmd_key(func, title);
    std::erase_if(pending_changes_, [&](const ChangeEntry& e) { return e.cmd_key() == key; });
}

bool ChangeSet::remembered_state(const std::string& key) const {
    const auto it = toggle_states_.find(key);
    return it != toggle_states_.end() && it->second;
}

void ChangeSet::restore(std::vector<ChangeEntry> applied, ToggleStates states) {
    pending_changes_.clear();
    applied_changes_ = std::move(applied);
    toggle_states_ = std::move(states);
}

void ChangeSet::do_apply(OperationHooks hooks) {
    queue_.enqueue(pending_changes_, false, std::move(hooks));
    applied_changes_.insert(applied_changes_.end(), pending_changes_.begin(),
                            pending_changes_.end());
    pending_changes_.clear();
}

void ChangeSet::do_undo(OperationHooks hooks) {
    queue_.enqueue(applied_changes_, true, std::move(hooks));
    for (const ChangeEntry& entry : applied_changes_) {
        const std::string key = entry.cmd_key();
        // A change still pending will be applied by the next apply-all, so its card stays on.
        if (!has_pending(key)) toggle_states_[key] = false;
    }
    applied_changes_.clear();
}

}  // namespace kro
