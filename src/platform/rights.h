#pragma once

#include <string>
#include <string_view>

// Whether changes made by this process reach the system and the user who is
// signed in: the process's elevation and the two accounts.
namespace kro::platform {

struct RightsFacts {
    // A process whose elevation cannot be read counts as elevated: the window
    // then says nothing rather than warn wrongly.
    bool elevated = true;
    // "DOMAIN\user" on Windows, the user name elsewhere; empty when unknown.
    std::string process_account;
    // The account signed in to the session: on Windows the session's user,
    // elsewhere the user who ran sudo (SUDO_USER), else the process's own.
    std::string session_account;
    friend bool operator==(const RightsFacts&, const RightsFacts&) = default;
};

// Reads the facts of this process; quick enough for the UI thread.
[[nodiscard]] RightsFacts read_rights_facts();

// Whether two account names name the same account. Windows account names
// ignore case (the system's own case mapping, not only ASCII); elsewhere
// ASCII letters are compared without case.
[[nodiscard]] bool same_account(std::string_view a, std::string_view b);

// The process runs as another account than the one signed in to the
// session. An account that could not be read counts as the same; where only
// one of them carries a domain, the user names alone are compared.
[[nodiscard]] bool runs_as_other_account(const RightsFacts& facts);

// The executable restart_elevated() starts again: this process's own, as a
// full UTF-8 path; empty where it cannot be read, and everywhere but Windows.
[[nodiscard]] std::string elevated_restart_program();

// Whether the program can be started again with administrator rights (the
// system's elevation prompt): only on Windows, and only when its own
// executable is known.
[[nodiscard]] bool can_restart_elevated();

// Starts this program's executable again with administrator rights. Blocks
// while the system's prompt is open, so never call it on the UI thread.
// True once the new process has started; false when the prompt was refused
// or the start failed (and always where can_restart_elevated() is false).
[[nodiscard]] bool restart_elevated();

}  // namespace kro::platform
