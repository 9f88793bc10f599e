#include "platform/session_lock.h"

namespace kro::platform {

// No lock notice is listened for here; the Linux build serves development.
bool watch_session_lock(std::uintptr_t /*native_window*/) {
    return false;
}

void unwatch_session_lock(std::uintptr_t /*native_window*/) {}

std::optional<bool> session_lock_notice(const void* /*native_message*/) {
    return std::nullopt;
}

}  // namespace kro::platform
