#pragma once

#include <string>

namespace kro {

// One line per tweak action: name, kind, command on true, command on false,
// tab-separated, with an empty field where nothing is started.
[[nodiscard]] std::string tweak_table_listing();

// docs/TWEAKS.md: every card of every page with the exact command lines it
// starts on apply and on undo.
[[nodiscard]] std::string tweak_reference_markdown();

}  // namespace kro
