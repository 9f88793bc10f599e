#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "changes/change_set.h"
#include "changes/execution_queue.h"

// The journal: what the program has changed on this machine, kept between
// runs so that Undo still works after a restart. One small text file a user
// can read:
//
//   KRO Optimizer journal
//   version 1
//   applied<TAB>disable_location<TAB>1<TAB>Konumu Kapat
//   state<TAB>disable_location<TAB>1
//   end<TAB>2
//
// Fields are separated by tabs; a backslash, tab or line break inside a
// title is written \\, \t or \n. An entry without an action has "-" for a
// name. The closing line counts the records, so a file cut short is told
// from a whole one.
namespace kro {

inline constexpr int JOURNAL_VERSION = 1;
// Far more than 48 actions and their titles can fill; anything larger is
// not ours.
inline constexpr std::size_t MAX_JOURNAL_BYTES = std::size_t{1} << 20;

// What the journal keeps: the applied list, entries whole, and the cards'
// remembered states.
struct JournalState {
    std::vector<ChangeEntry> applied_changes;
    ChangeSet::ToggleStates toggle_states;

    [[nodiscard]] bool empty() const { return applied_changes.empty() && toggle_states.empty(); }
    friend bool operator==(const JournalState&, const JournalState&) = default;
};

[[nodiscard]] std::string format_journal(const JournalState& state);

// Why a journal could not be used. `none` for a good one.
enum class JournalProblem { none, empty, garbled, truncated, newer_version, too_large, unreadable };

struct ParsedJournal {
    JournalProblem problem = JournalProblem::none;
    JournalState state;  // only without a problem
    // Names of actions this program does not know (a newer or an edited
    // journal): their records are dropped, everything else is kept.
    std::vector<std::string> unknown_names;
};

// Reads a journal without trusting it: every field is checked, and any
// doubt about the whole makes it a problem rather than a guess.
[[nodiscard]] ParsedJournal parse_journal(std::string_view text);

// What the journal must hold once an apply-all or undo-all of `changes` (as
// it is now, before the operation) has been carried out. Pending changes are
// not kept, so a card that is on only because of one is kept off.
[[nodiscard]] JournalState journal_after_apply(const ChangeSet& changes);
[[nodiscard]] JournalState journal_after_undo(const ChangeSet& changes);

// What the journal must hold when the program ends with `dropped` never
// started: an apply whose command never ran is taken out of the applied list
// and its card kept off (so Undo never writes revert values over a setting
// that was never changed); an undo whose command never ran leaves its change
// applied and its card on. Pending changes end with the program.
[[nodiscard]] JournalState journal_at_close(const ChangeSet& changes,
                                            const std::vector<DroppedChange>& dropped);

}  // namespace kro
