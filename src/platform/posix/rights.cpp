/*
 * Reports who the process runs as: elevated means effective uid 0, the process account is that
 * uid's passwd name or else its number, and the session account is SUDO_USER when set and
 * non-empty, else the process account. All three restart functions return empty or false.
 */
#include "platform/rights.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kro::platform {
namespace {

std::string user_name(uid_t uid) {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it reports no limit; 16384 bytes is used then.
    if (size <= 0) size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr) {
        return found->pw_name;
    }
    // A user without a passwd entry (a container's arbitrary uid) is still
    // somebody: shown by number.
    return std::to_string(uid);
}

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

RightsFacts read_rights_facts() {
    const uid_t euid = geteuid();
    RightsFacts facts;
    facts.elevated = euid == 0;
    facts.process_account = user_name(euid);
    const char* sudo_user = std::getenv("SUDO_USER");
    facts.session_account = (sudo_user != nullptr && *sudo_user != '\0') ? std::string(sudo_user)
                                                                         : facts.process_account;
    return facts;
}

// Case-insensitive for ASCII letters only: "Root" equals "root", and different lengths never
// match.
bool same_account(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

std::string elevated_restart_program() {
    return {};
}

bool can_restart_elevated() {
    return false;
}

bool restart_elevated() {
    return false;
}

}  // namespace kro::platform
