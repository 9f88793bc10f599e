#pragma once

namespace kro::platform {

// Whether the user has asked the system for less motion on screen: on
// Windows, "Show animations in Windows" switched off. Where the system has no
// such setting, or it cannot be read, the answer is no.
[[nodiscard]] bool user_wants_less_motion();

}  // namespace kro::platform
