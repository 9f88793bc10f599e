/*
 * Checks the rights rules that hold on every platform. same_account compares account names without
 * regard to letter case. runs_as_other_account reports another account only when both accounts are
 * known and differ. read_rights_facts, run against this test process, reports both accounts.
 */
#include "platform/rights.h"

#include <gtest/gtest.h>

// The rules over the rights facts that hold on every platform.
namespace kro::platform {
namespace {

struct AccountCase {
    const char* a;
    const char* b;
    bool same;
};

TEST(Rights, AccountsCompareWithoutCase) {
    // Each pair is tried in both orders below, so the comparison must be symmetric; the empty pair
    // still counts as one account.
    const AccountCase cases[] = {
        {R"(DESKTOP-1\ayse)", R"(DESKTOP-1\ayse)", true},
        {R"(DESKTOP-1\Ayse)", R"(desktop-1\AYSE)", true},
        {R"(DESKTOP-1\ayse)", R"(DESKTOP-1\admin)", false},
        {R"(DESKTOP-1\ayse)", R"(OFFICE\ayse)", false},
        {R"(DESKTOP-1\ayse)", R"(DESKTOP-1\ayse2)", false},
        {"", "", true},
    };
    for (const AccountCase& c : cases) {
        EXPECT_EQ(same_account(c.a, c.b), c.same) << c.a << " | " << c.b;
        EXPECT_EQ(same_account(c.b, c.a), c.same) << c.b << " | " << c.a;
    }
}

TEST(Rights, AnotherAccountNeedsBothAccountsKnownAndDifferent) {
    struct Case {
        RightsFacts facts;
        bool other;
    };
    // A side with no domain is matched on its user part alone: admin matches PC\Admin, while ayse
    // against PC\Admin counts as another account.
    const Case cases[] = {
        {{true, R"(PC\Admin)", R"(pc\admin)"}, false},
        {{true, R"(PC\Admin)", R"(PC\ayse)"}, true},
        {{false, R"(PC\Admin)", R"(PC\ayse)"}, true},  // elevation has nothing to do with it
        {{true, "", R"(PC\ayse)"}, false},             // unknown: no warning
        {{true, R"(PC\Admin)", ""}, false},
        {{true, R"(PC\Admin)", "admin"}, false},  // a side without its domain: users only
        {{true, "ayse", R"(PC\Admin)"}, true},
        {{true, R"(PC\Admin)", R"(OFFICE\Admin)"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runs_as_other_account(c.facts), c.other)
            << c.facts.process_account << " | " << c.facts.session_account;
    }
}

TEST(Rights, TheProcessKnowsItsAccount) {
    const RightsFacts facts = read_rights_facts();
    EXPECT_FALSE(facts.process_account.empty());
    EXPECT_FALSE(facts.session_account.empty());
}

}  // namespace
}  // namespace kro::platform
