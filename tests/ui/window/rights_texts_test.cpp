/*
 * Checks, case by case, which RightsCase the elevation flag and the two account names yield, and
 * the exact strip and confirmation-box texts in Turkish and English. A second test checks the
 * restart link's label exactly and its tooltip only by key phrases.
 */
#include "changes/texts/rights_texts.h"

#include <gtest/gtest.h>

// Which notice the facts call for, and its words in both languages.
namespace kro::ui {
namespace {

using kro::platform::RightsFacts;

// Account names as written, with a literal backslash kept by the raw strings.
constexpr const char* ADMIN = R"(PC\Admin)";
constexpr const char* AYSE = R"(PC\ayse)";

// One row per situation: the facts, the expected case and the four exact texts. Empty strings mean
// no notice at all.
struct NoticeCase {
    const char* what;
    RightsFacts facts;
    RightsCase expected;
    const char* strip_tr;
    const char* strip_en;
    const char* box_tr;
    const char* box_en;
};

TEST(RightsTexts, ElevationAndAccountGiveOneNoticeAndTheOtherAccountWins) {
    // The second row shows that accounts differing only in letter case count as the same account.
    // The last row shows that an empty session account falls back to the elevation notice alone.
    const NoticeCase cases[] = {
        {"elevated, same account", {true, AYSE, AYSE}, RightsCase::none, "", "", "", ""},
        {"elevated, same account in another case",
         {true, ADMIN, "pc\\ADMIN"},
         RightsCase::none,
         "",
         "",
         "",
         ""},
        {"not elevated, same account",
         {false, AYSE, AYSE},
         RightsCase::not_elevated,
         "Yönetici olarak çalışmıyor: sistem genelindeki değişiklikler (HKLM, hizmetler, güç, ağ) "
         "uygulanamaz.",
         "Not running as administrator: system-wide changes (HKLM, services, power, network) "
         "will fail.",
         "Yönetici olarak çalışmıyor: sistem genelindeki değişiklikler başarısız olur.",
         "Not running as administrator: system-wide changes will fail."},
        {"elevated, another account",
         {true, ADMIN, AYSE},
         RightsCase::other_account,
         R"(Bu program PC\Admin hesabıyla çalışıyor: kullanıcı ayarları oturumdaki PC\ayse'ye değil, PC\Admin'e uygulanır.)",
         R"(Running as PC\Admin: per-user changes go to PC\Admin, not to the signed-in PC\ayse.)",
         R"(Kullanıcı ayarları PC\Admin hesabına uygulanır.)",
         R"(Per-user changes go to PC\Admin.)"},
        {"not elevated, another account",
         {false, ADMIN, AYSE},
         RightsCase::other_account,
         R"(Bu program PC\Admin hesabıyla çalışıyor: kullanıcı ayarları oturumdaki PC\ayse'ye değil, PC\Admin'e uygulanır.)",
         R"(Running as PC\Admin: per-user changes go to PC\Admin, not to the signed-in PC\ayse.)",
         R"(Kullanıcı ayarları PC\Admin hesabına uygulanır.)",
         R"(Per-user changes go to PC\Admin.)"},
        {"not elevated, the session unknown",
         {false, AYSE, ""},
         RightsCase::not_elevated,
         "Yönetici olarak çalışmıyor: sistem genelindeki değişiklikler (HKLM, hizmetler, güç, ağ) "
         "uygulanamaz.",
         "Not running as administrator: system-wide changes (HKLM, services, power, network) "
         "will fail.",
         "Yönetici olarak çalışmıyor: sistem genelindeki değişiklikler başarısız olur.",
         "Not running as administrator: system-wide changes will fail."},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rights_case(c.facts), c.expected);
        EXPECT_EQ(notice_text(c.facts, "TR"), c.strip_tr);
        EXPECT_EQ(notice_text(c.facts, "EN"), c.strip_en);
        EXPECT_EQ(confirm_notice(c.facts, "TR"), c.box_tr);
        EXPECT_EQ(confirm_notice(c.facts, "EN"), c.box_en);
    }
}

TEST(RightsTexts, TheRestartLinkSaysWhereUserSettingsThenGo) {
    EXPECT_EQ(restart_link_text("TR"), "Yönetici olarak yeniden başlat");
    EXPECT_EQ(restart_link_text("EN"), "Restart as administrator");
    // The tooltips are matched by substring, so only these phrases are fixed, not the whole
    // wording.
    EXPECT_NE(restart_link_tooltip("TR").find("o hesaba uygulanır"), std::string::npos);
    EXPECT_NE(restart_link_tooltip("EN").find("per-user changes"), std::string::npos);
    EXPECT_NE(restart_link_tooltip("EN").find("go to that account"), std::string::npos);
}

}  // namespace
}  // namespace kro::ui
