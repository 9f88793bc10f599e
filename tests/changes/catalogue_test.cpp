/*
 * Checks the page catalogue as data: the ten menu entries in both languages, how a language string
 * is chosen, where page headers differ from menu labels, the fixed card order on each page, which
 * actions the cards cover, and how a stored change title is shown in another language.
 */
#include <gtest/gtest.h>

#include <set>

#include "changes/catalogue.h"
#include "changes/tweak_table.h"

namespace kro {
namespace {

TEST(Catalogue, MenuIsTheTenPagesInOrderInBothLanguages) {
    const auto tr = menu_items("TR");
    const auto en = menu_items("EN");
    // Turkish labels here are written without diacritics, while the page headers tested further
    // down use them, such as Onarım against the menu's Onarim.
    const std::string_view tr_labels[] = {"Ana Sayfa", "Sistem Bilgisi", "Optimizasyon", "Onarim",
                                          "Guvenlik",  "Gizlilik",       "Temizlik",     "Ag",
                                          "Bildirim",  "Oyun Modu"};
    const std::string_view en_labels[] = {"Home",          "System Info", "Optimization", "Repair",
                                          "Security",      "Privacy",     "Cleanup",      "Network",
                                          "Notifications", "Game Mode"};
    // Icons are compared only on the Turkish side; the English side shares the same page at every
    // index, as the page check below confirms.
    const std::string_view icons[] = {"⌂", "◫", "⚡", "✦", "⊛", "⊕", "◈", "⊞", "◉", "▶"};
    const std::string_view operations[] = {
        "show_actual",  "show_sysinfo",   "show_services",   "show_repair", "show_antivirus",
        "show_privacy", "show_utilities", "show_networking", "show_notify", "show_tweaks"};
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(tr[i].label, tr_labels[i]);
        EXPECT_EQ(en[i].label, en_labels[i]);
        EXPECT_EQ(tr[i].icon, icons[i]);
        EXPECT_EQ(tr[i].page, en[i].page);
        // The operation ties each menu index to its page record, so a menu reorder that moves
        // pages would be caught here.
        EXPECT_EQ(page_record(tr[i].page).operation, operations[i]);
    }
}

// Only the exact string "TR" selects Turkish: lowercase "tr", an empty string and an unknown code
// all give English.
TEST(Catalogue, TurkishOnlyForTrAndEnglishForAnyOtherValue) {
    for (std::string_view lang : {"EN", "", "tr", "DE"}) {
        EXPECT_EQ(page_subtitle(Page::actual, lang), "Basic System Optimization") << lang;
        EXPECT_EQ(menu_items(lang)[3].label, "Repair") << lang;
        EXPECT_EQ(local_item(page_record(Page::privacy).items[1], lang).title, "Disable Location")
            << lang;
    }
    EXPECT_EQ(page_subtitle(Page::actual, "TR"), "Temel Sistem Optimizasyonu");
    EXPECT_EQ(local_item(page_record(Page::privacy).items[1], "TR").title, "Konumu Kapat");
    EXPECT_EQ(local_item(page_record(Page::privacy).items[1], "TR").description,
              "Konum takibini kapat");
}

// A header can differ from its menu label: the first page is listed as Home but headed Optimize,
// and the last page's header matches its sixth card's English title.
TEST(Catalogue, HeadersDifferFromMenuLabelsWhereTheyShould) {
    EXPECT_EQ(page_title(Page::actual, "TR"), "Optimize");
    EXPECT_EQ(page_title(Page::actual, "EN"), "Optimize");
    EXPECT_EQ(page_title(Page::services, "TR"), "Servisler");
    EXPECT_EQ(page_title(Page::repair, "TR"), "Onarım");
    EXPECT_EQ(page_title(Page::antivirus, "TR"), "Güvenlik");
    EXPECT_EQ(page_title(Page::networking, "TR"), "Ağ");
    EXPECT_EQ(page_title(Page::notify, "TR"), "Bildirimler");
    EXPECT_EQ(page_title(Page::tweaks, "EN"), "Game Mode");
    EXPECT_EQ(local_item(page_record(Page::tweaks).items[5], "EN").title, "Game Mode");
}

// Pages with no cards, sysinfo and antivirus, are listed with empty lists, so their item count
// must be zero.
TEST(Catalogue, CardOrderPerPageIsFixed) {
    const std::vector<std::pair<Page, std::vector<std::string_view>>> expected = {
        {Page::actual,
         {"create_restore_point", "disable_menu_delay", "disable_mouse_hover", "disable_aero_shake",
          "disable_auto_tray", "disable_cortana", "disable_remote_assistance", "optimize_startup",
          "clear_cache"}},
        {Page::sysinfo, {}},
        {Page::services,
         {"disable_windows_search", "disable_superfetch", "disable_print_spooler",
          "disable_telemetry"}},
        {Page::repair,
         {"run_sfc_scan", "run_dism_repair", "check_disk", "reset_network", "repair_windows_store",
          "fix_windows_update"}},
        {Page::antivirus, {}},
        {Page::privacy,
         {"disable_telemetry", "disable_location", "disable_advertising_id",
          "disable_activity_history", "disable_feedback", "disable_diagnostics"}},
        {Page::utilities,
         {"clean_temp_files", "clean_recycle_bin", "clean_prefetch", "clean_dns_cache",
          "clean_event_logs", "clean_thumbnail_cache"}},
        {Page::networking,
         {"optimize_tcp", "disable_nagle", "increase_mtu", "disable_qos", "optimize_dns",
          "reset_winsock"}},
        {Page::notify,
         {"disable_action_center", "disable_toast", "disable_lock_screen_notif",
          "disable_app_notifications", "disable_system_notifications",
          "disable_notification_sound"}},
        {Page::tweaks,
         {"disable_visual_effects", "set_high_performance", "disable_hibernation",
          "disable_fast_startup", "optimize_ssd", "enable_game_mode"}},
    };
    for (const auto& [page, names] : expected) {
        const auto& items = page_record(page).items;
        // The size is asserted before indexing, so a page with missing cards stops here instead of
        // reading past its items.
        ASSERT_EQ(items.size(), names.size()) << page_record(page).operation;
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(items[i].command->name, names[i]);
            // The same card in both languages, at the same place.
            EXPECT_EQ(local_item(items[i], "TR").command, local_item(items[i], "EN").command);
        }
    }
}

// The page counts give 9 + 4 + 6 × 6 = 49 cards. disable_telemetry appears twice, so the cards
// hold 48 distinct actions.
TEST(Catalogue, FortyNineItemsCarryAllFortyEightActions) {
    std::size_t items = 0;
    std::set<ActionRef> actions;
    for (const PageRecord& page : pages()) {
        for (const OptionItem& item : page.items) {
            ++items;
            ASSERT_NE(item.command, nullptr);
            actions.insert(item.command);
        }
    }
    EXPECT_EQ(items, 49u);
    EXPECT_EQ(actions.size(), 48u);
    // Every entry of TWEAK_ACTIONS must be reachable from some card; set membership is tested by
    // address.
    for (const TweakAction& a : TWEAK_ACTIONS) EXPECT_TRUE(actions.count(&a)) << a.name;
    // The Services and Privacy cards share disable_telemetry under different titles.
    EXPECT_EQ(page_record(Page::services).items[3].command,
              page_record(Page::privacy).items[0].command);
    EXPECT_NE(page_record(Page::services).items[3].title.en,
              page_record(Page::privacy).items[0].title.en);
}

TEST(Catalogue, AChangeIsTitledInTheLanguageAskedFor) {
    // Each row gives the action, the title it was stored under, the language asked for, and the
    // title expected back.
    const struct {
        ActionRef func;
        std::string_view stored;
        std::string_view lang;
        std::string_view expected;
    } table[] = {
        // Stored in Turkish, asked for in English, and back.
        {find_action("disable_location"), "Konumu Kapat", "EN", "Disable Location"},
        {find_action("disable_location"), "Disable Location", "TR", "Konumu Kapat"},
        // The action's first card names it, whatever card selected it.
        {find_action("disable_telemetry"), "anything", "TR",
         local_item(page_record(Page::services).items[3], "TR").title},
        // A title nothing knows stays as it was.
        {nullptr, "Custom", "EN", "Custom"},
    };
    for (const auto& row : table) {
        EXPECT_EQ(change_title(row.func, row.stored, row.lang), row.expected) << row.stored;
    }
}

}  // namespace
}  // namespace kro
