/*
 * Checks how read_rights_facts reports rights outside Windows. Elevated must equal effective uid
 * zero, and the process account must be that uid's name. The session account follows SUDO_USER
 * when it is set and non-empty. SudoUser swaps the variable for each case and puts it back on
 * destruction, so no case leaks into the next or into later tests. The elevated-restart calls must
 * offer nothing here.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/rights.h"

// Elsewhere than on Windows: effective uid 0 is elevated, and the session's
// account is the one that ran sudo, when sudo ran the program.
namespace kro::platform {
namespace {

// Sets SUDO_USER for the scope and puts back what was there.
class SudoUser {
  public:
    explicit SudoUser(const char* value) {
        if (const char* old = std::getenv("SUDO_USER")) old_ = old;
        if (value != nullptr) {
            setenv("SUDO_USER", value, 1);
        } else {
            unsetenv("SUDO_USER");
        }
    }
    ~SudoUser() {
        if (old_) {
            setenv("SUDO_USER", old_->c_str(), 1);
        } else {
            unsetenv("SUDO_USER");
        }
    }
    SudoUser(const SudoUser&) = delete;
    SudoUser& operator=(const SudoUser&) = delete;

  private:
    std::optional<std::string> old_;
};

// Falls back to the numeric uid as text when the password database has no entry for it, so the
// comparison still means something for such an account.
std::string own_name() {
    const passwd* p = getpwuid(geteuid());
    return p != nullptr ? p->pw_name : std::to_string(geteuid());
}

TEST(PosixRights, ElevatedMeansEffectiveUidZero) {
    const RightsFacts facts = read_rights_facts();
    EXPECT_EQ(facts.elevated, geteuid() == 0);
    EXPECT_EQ(facts.process_account, own_name());
}

TEST(PosixRights, TheSessionIsTheSudoUserWhenSet) {
    struct Case {
        const char* sudo_user;
        bool other;
    };
    // An empty SUDO_USER counts as unset, so only a named user makes the process run as another
    // account.
    const Case cases[] = {{nullptr, false}, {"", false}, {"kro-session-user", true}};
    for (const Case& c : cases) {
        const SudoUser scoped(c.sudo_user);
        const RightsFacts facts = read_rights_facts();
        const bool set = c.sudo_user != nullptr && *c.sudo_user != '\0';
        EXPECT_EQ(facts.session_account, set ? std::string(c.sudo_user) : own_name())
            << (c.sudo_user ? c.sudo_user : "(unset)");
        EXPECT_EQ(runs_as_other_account(facts), c.other);
    }
}

TEST(PosixRights, NoElevationPromptHere) {
    EXPECT_TRUE(elevated_restart_program().empty());
    EXPECT_FALSE(can_restart_elevated());
    EXPECT_FALSE(restart_elevated());
}

}  // namespace
}  // namespace kro::platform
