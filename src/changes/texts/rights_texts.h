#pragma once

#include <string>
#include <string_view>

#include "platform/rights.h"

// What the window says about the process's rights, in the language given
// ("TR" Turkish, anything else English). Account names are the system's and
// go in as they are.
namespace kro::ui {

enum class RightsCase {
    none,           // elevated, as the signed-in user: nothing to say
    not_elevated,   // machine-wide changes will fail
    other_account,  // per-user changes reach another user's profile
};

// One case at a time: another account weighs more than missing rights, as
// its changes succeed, silently, in the wrong place.
[[nodiscard]] RightsCase rights_case(const kro::platform::RightsFacts& facts);

// The strip's line; empty when there is nothing to say.
[[nodiscard]] std::string notice_text(const kro::platform::RightsFacts& facts,
                                      std::string_view lang);

// The line the Apply and Undo confirmations add before their question; empty
// when there is nothing to say.
[[nodiscard]] std::string confirm_notice(const kro::platform::RightsFacts& facts,
                                         std::string_view lang);

// The strip's link that starts the program again through the elevation
// prompt, and its tooltip.
[[nodiscard]] std::string restart_link_text(std::string_view lang);
[[nodiscard]] std::string restart_link_tooltip(std::string_view lang);

}  // namespace kro::ui
