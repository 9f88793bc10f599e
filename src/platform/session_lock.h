#pragma once

#include <cstdint>
#include <optional>

namespace kro::platform {

// Asks the system to tell `native_window` (a window id as the toolkit hands
// it out) when the user's session is locked or unlocked. Returns false where
// the platform sends no such notice or the request failed.
bool watch_session_lock(std::uintptr_t native_window);
// Ends what watch_session_lock asked for; call it while the window exists.
void unwatch_session_lock(std::uintptr_t native_window);

// What a native message (as the toolkit's native event filters receive it)
// says about the session: true locked, false unlocked, nothing when it is no
// such notice.
std::optional<bool> session_lock_notice(const void* native_message);

}  // namespace kro::platform
