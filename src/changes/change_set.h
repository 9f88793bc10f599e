#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "changes/change_entry.h"
#include "changes/execution_queue.h"
#include "changes/tweak_action.h"

namespace kro {

using ToggleStates = std::map<std::string, bool, std::less<>>;

// What outlives a run: the applied list, entries whole, and the cards'
// remembered states. The journal keeps exactly this.
struct JournalState {
    std::vector<ChangeEntry> applied_changes;
    ToggleStates toggle_states;

    [[nodiscard]] bool empty() const { return applied_changes.empty() && toggle_states.empty(); }
    friend bool operator==(const JournalState&, const JournalState&) = default;
};

enum class OperationKind { apply, undo };

// One apply or undo as the set carried it out: the entries whose commands
// are to run (applied, or to be reverted), and what the set keeps once the
// commands have run.
struct Transition {
    OperationKind kind = OperationKind::apply;
    std::vector<ChangeEntry> entries;
    JournalState after;

    // Whether the entries' actions run with the negation of their flag.
    [[nodiscard]] bool revert() const { return kind == OperationKind::undo; }
};

// What the user has chosen and what has been carried out, and the remembered
// on/off state of every card. Pure state: it starts no command and is not
// safe across threads; its owner (the session) runs the transitions.
class ChangeSet {
  public:
    using ToggleStates = kro::ToggleStates;

    // A card switched on: queues (func, true, title) unless the card's key
    // already has a pending entry.
    void select_change(ActionRef func, std::string_view title);
    // A card switched off: drops the pending entry with the card's key, under
    // whatever title it was selected.
    void withdraw_change(ActionRef func, std::string_view title);

    // Moves every pending change (in selection order) to the applied list.
    Transition do_apply();
    // Takes every applied change (in application order) off the applied
    // list and switches their cards off, unless a pending entry keeps one on.
    Transition do_undo();
    // The same for the applied changes whose key is one of `keys` only, in
    // application order; the others stay applied.
    Transition do_undo(const std::vector<std::string>& keys);

    // Changes whose commands never started: an apply that never ran is taken
    // off the applied list (its latest application) and its card goes off
    // unless it is still applied, so Undo never writes revert values over a
    // setting that was never changed; an undo that never ran puts its change
    // back on the list and its card on.
    void take_back(const std::vector<DroppedChange>& never_ran);

    // What the journal keeps of the set now. Pending changes end with the
    // program, so a card that is on only because of one is kept off.
    [[nodiscard]] JournalState kept_state() const;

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
    [[nodiscard]] bool is_applied(const std::string& key) const;
    Transition undo_where(const std::function<bool(const ChangeEntry&)>& chosen);

    std::vector<ChangeEntry> pending_changes_;
    std::vector<ChangeEntry> applied_changes_;
    ToggleStates toggle_states_;
};

}  // namespace kro
