#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/rights.h"
#include "platform/win32/win_text.h"

// The facts as Windows gives them. Under Wine every process is elevated and
// runs as the session's own user, so the unhappy cases are the window's
// tests, with facts put in by hand.
namespace kro::platform {
namespace {

TEST(WindowsRights, AnElevatedProcessOfTheSessionsOwnAccount) {
    const RightsFacts facts = read_rights_facts();
    EXPECT_TRUE(facts.elevated);
    // DOMAIN\user: a domain (the machine's name for a local account), a
    // backslash, a user.
    for (const std::string& account : {facts.process_account, facts.session_account}) {
        const auto slash = account.find('\\');
        ASSERT_NE(slash, std::string::npos) << account;
        EXPECT_GT(slash, 0u) << account;
        EXPECT_LT(slash + 1, account.size()) << account;
    }
    EXPECT_TRUE(same_account(facts.process_account, facts.session_account))
        << facts.process_account << " | " << facts.session_account;
    EXPECT_FALSE(runs_as_other_account(facts));
}

TEST(WindowsRights, CaseIsIgnoredBeyondAscii) {
    EXPECT_TRUE(same_account("MASAÜSTÜ\\AYŞE", "masaüstü\\ayşe"));
    EXPECT_FALSE(same_account("MASAÜSTÜ\\AYŞE", "masaüstü\\ayse"));
}

// The prompt starts this very executable again: a whole path (not cut at
// MAX_PATH, no trailing zeros), of a file that is there.
TEST(WindowsRights, TheRestartStartsThisExecutable) {
    const std::string program = elevated_restart_program();
    ASSERT_FALSE(program.empty());
    const std::filesystem::path path(win::wide(program));
    EXPECT_TRUE(path.is_absolute()) << program;
    EXPECT_EQ(path.filename().wstring(), L"windows_rights_test.exe") << program;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << program;
    EXPECT_TRUE(can_restart_elevated());
}

}  // namespace
}  // namespace kro::platform
