#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "changes/change_entry.h"
#include "changes/command_runner.h"
#include "changes/execution_queue.h"
#include "changes/tweak_action.h"

namespace kro {

// What the user has chosen and what has been carried out, and the remembered
// on/off state of every card. Lives on the UI thread only.
class ChangeSet {
  public:
    // The commands go through a queue of the set's own, on `runner`, timed by
    // `deadlines`.
    explicit ChangeSet(CommandRunner& runner, Deadlines& deadlines = system_deadlines())
        : queue_(runner, deadlines) {}

    // A card switched on: queues (func, true, title) unless the card's key
    // already has a pending entry.
    void select_change(ActionRef func, std::string_view title);
    // A card switched off: drops the pending entry with the card's key, under
    // whatever title it was selected.
    void withdraw_change(ActionRef func, std::string_view title);

    // Queues every pending change (in selection order) as one operation, then
    // moves the entries to the applied list. The commands run later, as the
    // queue's schedule allows; what becomes of them arrives through `hooks`.
    void do_apply(OperationHooks hooks);
    // Queues the revert of every applied change (in application order) as one
    // operation, switches their cards off (unless a pending entry keeps them
    // on) and empties the applied list.
    void do_undo(OperationHooks hooks);
    void do_apply(OperationReport report = {}, FailureReport each_failure = {}) {
        do_apply(OperationHooks{{}, {}, std::move(each_failure), std::move(report)});
    }
    void do_undo(OperationReport report = {}, FailureReport each_failure = {}) {
        do_undo(OperationHooks{{}, {}, std::move(each_failure), std::move(report)});
    }

    // The queue the operations run on: its counts, and stop() when the window closes.
    [[nodiscard]] ExecutionQueue& queue() { return queue_; }
    [[nodiscard]] const ExecutionQueue& queue() const { return queue_; }

    using ToggleStates = std::map<std::string, bool, std::less<>>;

    // Chosen and not yet applied, in selection order.
    [[nodiscard]] const std::vector<ChangeEntry>& pending_changes() const {
        return pending_changes_;
    }
    // Carried out and not yet undone, in application order.
    [[nodiscard]] const std::vector<ChangeEntry>& applied_changes() const {
        return applied_changes_;
    }
    // The remembered on/off state of every card, by its key.
    [[nodiscard]] const ToggleStates& _toggle_states() const { return toggle_states_; }

    [[nodiscard]] std::size_t pending_count() const { return pending_changes_.size(); }
    [[nodiscard]] std::size_t applied_count() const { return applied_changes_.size(); }
    [[nodiscard]] bool remembered_state(const std::string& key) const;
    void remember(const std::string& key, bool on) { toggle_states_[key] = on; }

    // Takes up what an earlier run left: its applied list and remembered
    // states replace these; nothing is pending.
    void restore(std::vector<ChangeEntry> applied, ToggleStates states);

  private:
    [[nodiscard]] bool has_pending(const std::string& key) const;
    std::vector<ChangeEntry> pending_changes_;
    std::vector<ChangeEntry> applied_changes_;
    ToggleStates toggle_states_;
    // Last: destroyed first, so no report arrives for a half-destroyed set.
    ExecutionQueue queue_;
};

}  // namespace kro
