#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "changes/journal_store.h"
#include "changes/texts/action_texts.h"

// What the window says about the journal, in the language given ("TR"
// Turkish, anything else English). Shown in a box of the failure box's kind.
namespace kro::ui {

struct JournalNotice {
    ResultTexts texts;
    std::vector<std::string> lines;  // the details, one a line
};

// What to tell the user about the journal found at start; nothing when it
// was read back whole or there was none yet.
[[nodiscard]] std::optional<JournalNotice> journal_notice(const JournalOpening& opening,
                                                          std::string_view lang);

// An operation's journal write failed: the operation goes on regardless.
[[nodiscard]] JournalNotice journal_not_saved(std::string_view lang);

}  // namespace kro::ui
