/*
 * Lets a native window receive the system's lock and unlock notices for its own session, and reads
 * them back. watch_session_lock registers the window and unwatch_session_lock undoes that.
 * session_lock_notice turns each raw MSG into true for a lock, false for an unlock, and nothing
 * for any other message.
 */
#include "platform/session_lock.h"

#include <windows.h>
#include <wtsapi32.h>

namespace kro::platform {

bool watch_session_lock(std::uintptr_t native_window) {
    HWND hwnd = reinterpret_cast<HWND>(native_window);
    if (hwnd == nullptr || IsWindow(hwnd) == FALSE) return false;
    return WTSRegisterSessionNotification(hwnd, NOTIFY_FOR_THIS_SESSION) != FALSE;
}

void unwatch_session_lock(std::uintptr_t native_window) {
    HWND hwnd = reinterpret_cast<HWND>(native_window);
    if (hwnd != nullptr && IsWindow(hwnd) != FALSE) WTSUnRegisterSessionNotification(hwnd);
}

std::optional<bool> session_lock_notice(const void* native_message) {
    const auto* msg = static_cast<const MSG*>(native_message);
    if (msg == nullptr || msg->message != WM_WTSSESSION_CHANGE) return std::nullopt;
    if (msg->wParam == WTS_SESSION_LOCK) return true;
    if (msg->wParam == WTS_SESSION_UNLOCK) return false;
    return std::nullopt;
}

}  // namespace kro::platform
