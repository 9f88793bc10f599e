#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "command_runner.h"
#include "tweak_action.h"

namespace kro {

// One selected change: the action to call, the flag apply-all passes to it
// (undo-all passes the negation) and the card title shown when it was chosen.
struct ChangeEntry {
    ActionRef func = nullptr;
    bool param = true;
    std::string desc;

    // The key under which the card's state is remembered.
    [[nodiscard]] std::string cmd_key() const;
    friend bool operator==(const ChangeEntry&, const ChangeEntry&) = default;
};

// The key of a card: its action's name, or its title when it has none.
[[nodiscard]] std::string cmd_key(ActionRef func, std::string_view title);

// A change whose command could not be started or ended with a failure.
struct FailedChange {
    ChangeEntry entry;
    Outcome outcome;
};

// Hears, once every command started by one apply-all or undo-all has ended
// (the direct launches included, which may run for many minutes), which of
// its changes failed (empty when all went well). It is called on the thread
// that saw the last command end.
using OperationReport = std::function<void(std::vector<FailedChange>)>;

// Hears each failed change of an apply-all or undo-all as soon as it is
// known, on the thread that saw it; never for an operation that stopped on a
// command that could not be started.
using FailureReport = std::function<void(FailedChange)>;

// What the user has chosen and what has been carried out, and the remembered
// on/off state of every card. Lives on the UI thread only.
class ChangeSet {
  public:
    explicit ChangeSet(CommandRunner& runner) : runner_(&runner) {}

    // A card switched on: queues (func, true, title) unless the card's key
    // already has a pending entry.
    void select_change(ActionRef func, std::string_view title);
    // A card switched off: drops the pending entry with the card's key, under
    // whatever title it was selected.
    void withdraw_change(ActionRef func, std::string_view title);

    // Runs every pending change in selection order, then moves the entries to
    // the applied list. If a command cannot be started the operation stops
    // there and all three containers stay as they were.
    void do_apply(OperationReport report = {}, FailureReport each_failure = {});
    // Reverts every applied change in application order, switches their
    // cards off (unless a pending entry keeps them on) and empties the
    // applied list. Stops like do_apply on a command that cannot be started.
    void do_undo(OperationReport report = {}, FailureReport each_failure = {});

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
    void run_all(const std::vector<ChangeEntry>& entries, bool negate, OperationReport report,
                 FailureReport each_failure);

    CommandRunner* runner_;
    std::vector<ChangeEntry> pending_changes_;
    std::vector<ChangeEntry> applied_changes_;
    ToggleStates toggle_states_;
};

}  // namespace kro
