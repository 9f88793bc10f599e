/*
 * Keeps three pieces of state: the pending list, the applied list and each card's remembered
 * on/off state, all tied together by cmd_key. Selecting and withdrawing edit only the pending
 * list. do_apply and both do_undo overloads move entries between the lists and return a Transition
 * holding the entries to run and the state to keep. take_back reverses that bookkeeping for
 * entries whose commands never started.
 */
#include "changes/change_set.h"

#include <algorithm>
#include <iterator>

namespace kro {

// Entries with an action share a key whatever their titles; entries without one share a key only
// when their titles are equal.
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

bool ChangeSet::is_applied(const std::string& key) const {
    return std::any_of(applied_changes_.begin(), applied_changes_.end(),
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

Transition ChangeSet::do_apply() {
    // Moving from pending_changes_ leaves it valid but unspecified, so the clear that follows is
    // what makes it empty before kept_state reads it.
    Transition t{OperationKind::apply, std::move(pending_changes_), {}};
    pending_changes_.clear();
    // New entries go after earlier ones. Applying an entry twice leaves two equal copies, which
    // take_back tells apart by taking the latest.
    applied_changes_.insert(applied_changes_.end(), t.entries.begin(), t.entries.end());
    t.after = kept_state();
    return t;
}

Transition ChangeSet::do_undo() {
    return undo_where([](const ChangeEntry&) { return true; });
}

Transition ChangeSet::do_undo(const std::vector<std::string>& keys) {
    return undo_where([&keys](const ChangeEntry& e) {
        return std::find(keys.begin(), keys.end(), e.cmd_key()) != keys.end();
    });
}

Transition ChangeSet::undo_where(const std::function<bool(const ChangeEntry&)>& chosen) {
    Transition t{OperationKind::undo, {}, {}};
    std::vector<ChangeEntry> kept;
    // One pass that keeps order on both sides: applied [A, B, A] with A chosen gives entries [A,
    // A] and leaves [B].
    for (ChangeEntry& entry : applied_changes_) {
        (chosen(entry) ? t.entries : kept).push_back(std::move(entry));
    }
    applied_changes_ = std::move(kept);
    for (const ChangeEntry& entry : t.entries) {
        const std::string key = entry.cmd_key();
        // A change still pending will be applied by the next apply-all, so its card stays on.
        if (!has_pending(key)) toggle_states_[key] = false;
    }
    t.after = kept_state();
    return t;
}

void ChangeSet::take_back(const std::vector<DroppedChange>& never_ran) {
    for (const DroppedChange& d : never_ran) {
        const std::string key = d.entry.cmd_key();
        if (d.revert) {
            // The entry goes back at the end of the applied list, not at its old position.
            applied_changes_.push_back(d.entry);
            toggle_states_[key] = true;
            continue;
        }
        // The latest application is the one that never ran.
        const auto last = std::find(applied_changes_.rbegin(), applied_changes_.rend(), d.entry);
        // std::next(last).base() is the forward iterator to the element last points at; base()
        // alone would point one past it.
        if (last != applied_changes_.rend()) applied_changes_.erase(std::next(last).base());
        // If another entry with the same key is still applied, the card stays on.
        if (!is_applied(key)) toggle_states_[key] = false;
    }
}

JournalState ChangeSet::kept_state() const {
    JournalState out{applied_changes_, toggle_states_};
    // Only the returned copy changes, so toggle_states_ still keeps the pending card on for this
    // run.
    for (const ChangeEntry& e : pending_changes_) {
        if (!is_applied(e.cmd_key())) out.toggle_states[e.cmd_key()] = false;
    }
    return out;
}

}  // namespace kro
