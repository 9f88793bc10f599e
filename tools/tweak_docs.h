#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kro {

// One line per tweak action: name, kind, command on true, command on false,
// tab-separated, with an empty field where nothing is started.
[[nodiscard]] std::string tweak_table_listing();

// docs/TWEAKS.md: every card of every page with the exact command lines it
// starts on apply and on undo, and a note where the lines need one.
[[nodiscard]] std::string tweak_reference_markdown();

// The actions that carry a note, to check that each names a real action.
[[nodiscard]] std::vector<std::string_view> noted_actions();

}  // namespace kro
