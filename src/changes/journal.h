#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "changes/change_set.h"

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

// Where a session keeps its journal: the store of the user's folder in the
// program, a scratch folder or memory in tests. Both writes are called from
// threads of the session's choosing, never two at once for one session.
class JournalSink {
  public:
    virtual ~JournalSink() = default;
    // Replaces the journal with `state`; false when it could not. May throw
    // instead, with the reason.
    [[nodiscard]] virtual bool save(const JournalState& state) = 0;
    // The last write of the run: whatever `save` comes later writes nothing.
    [[nodiscard]] virtual bool save_last(const JournalState& state) = 0;
};

}  // namespace kro
