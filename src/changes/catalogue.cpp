/*
 * Holds the program's fixed catalogue as constexpr data: ten page records, and behind eight of
 * them an array of cards. Each card pairs a Turkish and an English text with the action it runs.
 * The functions only read this data. page_record finds a record by its Page value. menu_items,
 * page_title, page_subtitle and local_item turn records and cards into one language through pick.
 * change_title maps a stored change back to its card, so the title can be shown in the current
 * language.
 */
#include "changes/catalogue.h"

namespace kro {
namespace {

// Home-page cards. Each OptionItem holds a title pair, a description pair and the reference
// action() returns for the named action. The array's length is deduced and PAGES views it through
// a span, so a card added here reaches the record with no count to update.
constexpr std::array ACTUAL_ITEMS = {
    OptionItem{{"Sistem Geri Yükleme", "Create Restore Point"},
               {"Sistem geri yükleme noktası oluştur", "Create a system restore point"},
               action("create_restore_point")},
    OptionItem{
        {"Menü Gecikmesini Kapat", "Disable Menu Show Delay"},
        {"Sağ tık menüsünün gecikmesini kaldırır", "Speeds up the delay when right-clicking"},
        action("disable_menu_delay")},
    OptionItem{{"Fare Hover Efektini Kapat", "Disable Mouse Hover"},
               {"Görev çubuğu hover efektini kapatır", "Disables the hover effect on the taskbar"},
               action("disable_mouse_hover")},
    OptionItem{{"Aero Shake'i Kapat", "Disable Aero Shake"},
               {"Pencerelerin sarsılarak küçülmesini engeller",
                "Prevents Aero Shake from minimizing windows"},
               action("disable_aero_shake")},
    OptionItem{
        {"Otomatik Tray'i Kapat", "Disable Auto Tray"},
        {"Otomatik tray simgesi yönetimini kapatır", "Disables automatic tray icon management"},
        action("disable_auto_tray")},
    OptionItem{
        {"Cortana'yı Kapat", "Disable Cortana"},
        {"Cortana'yı kapatarak kaynak serbest bırakır", "Disables Cortana, freeing up resources"},
        action("disable_cortana")},
    OptionItem{{"Uzak Yardımı Kapat", "Disable Remote Assistance"},
               {"Uzak yardım özelliğini devre dışı bırakır", "Disables remote assistance"},
               action("disable_remote_assistance")},
    OptionItem{{"Başlangıç Optimizasyonu", "Optimize Startup"},
               {"Gereksiz başlangıç gecikmesini kaldırır", "Disable unnecessary startup delay"},
               action("optimize_startup")},
    OptionItem{{"Sistem Önbelleğini Temizle", "Clear System Cache"},
               {"Geçici dosyaları ve önbelleği temizler", "Clear temporary system files and cache"},
               action("clear_cache")},
};

// Service cards. The Telemetry card here and the privacy page's first card are both built with
// action("disable_telemetry"). When that gives one reference, change_title, which matches by
// action and walks PAGES in order, titles either card's change from this page, because services
// comes before privacy.
constexpr std::array SERVICES_ITEMS = {
    OptionItem{{"Windows Search", "Windows Search"},
               {"Windows arama indekslemesini kapat", "Disable Windows search indexing"},
               action("disable_windows_search")},
    OptionItem{{"Superfetch", "Superfetch"},
               {"Superfetch servisini kapat", "Disable Superfetch service"},
               action("disable_superfetch")},
    OptionItem{{"Print Spooler", "Print Spooler"},
               {"Yazıcı biriktiricisini kapat", "Disable print spooler service"},
               action("disable_print_spooler")},
    OptionItem{{"Telemetry", "Telemetry"},
               {"Telemetri servislerini kapat", "Disable telemetry services"},
               action("disable_telemetry")},
};

// Repair cards. The titles and descriptions differ by language, but each action name is single, so
// a card's key under cmd_key (its action's name) is the same in either language.
constexpr std::array REPAIR_ITEMS = {
    OptionItem{{"SFC Tarama", "SFC Scan"},
               {"Sistem Dosyası Denetleyicisini çalıştır", "Run System File Checker"},
               action("run_sfc_scan")},
    OptionItem{{"DISM Onarım", "DISM Repair"},
               {"Windows görüntüsünü onar", "Repair Windows image"},
               action("run_dism_repair")},
    OptionItem{{"Disk Kontrolü", "Check Disk"},
               {"Disk hatalarını kontrol et", "Check disk for errors"},
               action("check_disk")},
    OptionItem{{"Ağı Sıfırla", "Reset Network"},
               {"Ağ ayarlarını sıfırla", "Reset network settings"},
               action("reset_network")},
    OptionItem{{"Windows Store Onar", "Repair Windows Store"},
               {"Windows Store önbelleğini sıfırla", "Reset Windows Store cache"},
               action("repair_windows_store")},
    OptionItem{{"Windows Update Onar", "Fix Windows Update"},
               {"Windows Update'i onar", "Repair Windows Update"},
               action("fix_windows_update")},
};

// Privacy cards. This page's first card has the same action name as the Telemetry service card, so
// the two share one cmd_key. Switching either card touches one remembered state, and select_change
// keeps only one pending entry for the pair.
constexpr std::array PRIVACY_ITEMS = {
    OptionItem{{"Telemetriyi Kapat", "Disable Telemetry"},
               {"Windows telemetrisini kapat", "Disable Windows telemetry"},
               action("disable_telemetry")},
    OptionItem{{"Konumu Kapat", "Disable Location"},
               {"Konum takibini kapat", "Disable location tracking"},
               action("disable_location")},
    OptionItem{{"Reklam ID'sini Kapat", "Disable Advertising ID"},
               {"Reklam kimliğini kapat", "Disable advertising ID"},
               action("disable_advertising_id")},
    OptionItem{{"Etkinlik Geçmişini Kapat", "Disable Activity History"},
               {"Etkinlik geçmişini kapat", "Disable activity history"},
               action("disable_activity_history")},
    OptionItem{{"Geri Bildirimi Kapat", "Disable Feedback"},
               {"Geri bildirim isteklerini kapat", "Disable feedback requests"},
               action("disable_feedback")},
    OptionItem{{"Tanılamayı Kapat", "Disable Diagnostics"},
               {"Tanılama verilerini kapat", "Disable diagnostic data"},
               action("disable_diagnostics")},
};

// Cleanup cards, held by the utilities record.
constexpr std::array UTILITIES_ITEMS = {
    OptionItem{{"Geçici Dosyaları Temizle", "Clean Temp Files"},
               {"Geçici dosyaları kaldır", "Remove temporary files"},
               action("clean_temp_files")},
    OptionItem{{"Geri Dönüşümü Boşalt", "Clean Recycle Bin"},
               {"Geri dönüşüm kutusunu boşalt", "Empty recycle bin"},
               action("clean_recycle_bin")},
    OptionItem{{"Prefetch Temizle", "Clean Prefetch"},
               {"Prefetch önbelleğini temizle", "Clear prefetch cache"},
               action("clean_prefetch")},
    OptionItem{{"DNS Önbelleğini Temizle", "Clean DNS Cache"},
               {"DNS önbelleğini temizle", "Flush DNS cache"},
               action("clean_dns_cache")},
    OptionItem{{"Olay Günlüklerini Temizle", "Clean Event Logs"},
               {"Windows olay günlüklerini sil", "Clear Windows event logs"},
               action("clean_event_logs")},
    OptionItem{{"Küçük Resim Önbelleği", "Clean Thumbnail Cache"},
               {"Küçük resim önbelleğini temizle", "Clear thumbnail cache"},
               action("clean_thumbnail_cache")},
};

// Network cards, held by the networking record.
constexpr std::array NETWORKING_ITEMS = {
    OptionItem{{"TCP Optimize Et", "Optimize TCP"},
               {"TCP ayarlarını optimize et", "Optimize TCP settings"},
               action("optimize_tcp")},
    OptionItem{{"Nagle'ı Kapat", "Disable Nagle"},
               {"Nagle algoritmasını kapat", "Disable Nagle's algorithm"},
               action("disable_nagle")},
    OptionItem{{"MTU Artır", "Increase MTU"},
               {"MTU boyutunu artır", "Increase MTU size"},
               action("increase_mtu")},
    OptionItem{{"QoS'u Kapat", "Disable QoS"},
               {"QoS paket zamanlayıcısını kapat", "Disable QoS packet scheduler"},
               action("disable_qos")},
    OptionItem{{"DNS Optimize Et", "Optimize DNS"},
               {"DNS ayarlarını optimize et", "Optimize DNS settings"},
               action("optimize_dns")},
    OptionItem{{"Winsock Sıfırla", "Reset Winsock"},
               {"Winsock kataloğunu sıfırla", "Reset Winsock catalog"},
               action("reset_winsock")},
};

// Notification cards, held by the notify record.
constexpr std::array NOTIFY_ITEMS = {
    OptionItem{{"Eylem Merkezini Kapat", "Disable Action Center"},
               {"Windows Eylem Merkezini kapat", "Disable Windows Action Center"},
               action("disable_action_center")},
    OptionItem{{"Toast Bildirimleri Kapat", "Disable Toast"},
               {"Toast bildirimlerini kapat", "Disable toast notifications"},
               action("disable_toast")},
    OptionItem{{"Kilit Ekranı Bildirimi", "Disable Lock Screen"},
               {"Kilit ekranı bildirimlerini kapat", "Disable lock screen notifications"},
               action("disable_lock_screen_notif")},
    OptionItem{{"Uygulama Bildirimleri", "Disable App Notifications"},
               {"Uygulama bildirimlerini kapat", "Disable app notifications"},
               action("disable_app_notifications")},
    OptionItem{{"Sistem Bildirimleri", "Disable System Notifications"},
               {"Sistem bildirimlerini kapat", "Disable system notifications"},
               action("disable_system_notifications")},
    OptionItem{{"Bildirim Sesini Kapat", "Disable Sound"},
               {"Bildirim seslerini kapat", "Disable notification sounds"},
               action("disable_notification_sound")},
};

// Cards of the tweaks record, the last page. Its menu label is the same Oyun Modu / Game Mode pair
// as the title of its own last card.
constexpr std::array TWEAKS_ITEMS = {
    OptionItem{{"Görsel Efektleri Kapat", "Disable Visual Effects"},
               {"Windows görsel efektlerini kapat", "Disable Windows visual effects"},
               action("disable_visual_effects")},
    OptionItem{{"Yüksek Performans", "High Performance"},
               {"Yüksek performans güç planı", "Set high performance power plan"},
               action("set_high_performance")},
    OptionItem{{"Hazırda Bekletmeyi Kapat", "Disable Hibernation"},
               {"Hazırda bekletme modunu kapat", "Disable hibernation mode"},
               action("disable_hibernation")},
    OptionItem{{"Hızlı Başlatmayı Kapat", "Disable Fast Startup"},
               {"Hızlı başlatmayı kapat", "Disable fast startup"},
               action("disable_fast_startup")},
    OptionItem{{"SSD Optimize Et", "Optimize SSD"},
               {"SSD sürücüler için optimize et", "Optimize for SSD drives"},
               action("optimize_ssd")},
    OptionItem{{"Oyun Modunu Aç", "Game Mode"},
               {"Windows Oyun Modunu etkinleştir", "Enable Windows Game Mode"},
               action("enable_game_mode")},
};

// clang-format off
constexpr std::array<PageRecord, 10> PAGES = {{
    {Page::actual, "show_actual", "\u2302", {"Ana Sayfa", "Home"}, {"Optimize", "Optimize"},
     {"Temel Sistem Optimizasyonu", "Basic System Optimization"}, ACTUAL_ITEMS},
    {Page::sysinfo, "show_sysinfo", "\u25EB", {"Sistem Bilgisi", "System Info"},
     {"Sistem Bilgisi", "System Info"}, {"Donanım & Yazılım Detayları", "Hardware & Software Details"}, {}},
    {Page::services, "show_services", "\u26A1", {"Optimizasyon", "Optimization"}, {"Servisler", "Services"},
     {"Windows Servislerini Yönet", "Manage Windows Services"}, SERVICES_ITEMS},
    {Page::repair, "show_repair", "\u2726", {"Onarim", "Repair"}, {"Onarım", "Repair"},
     {"Sistem Onarım Araçları", "System Repair Tools"}, REPAIR_ITEMS},
    {Page::antivirus, "show_antivirus", "\u229B", {"Guvenlik", "Security"}, {"Güvenlik", "Security"},
     {"Güvenlik Ayarları", "Security Settings"}, {}},
    {Page::privacy, "show_privacy", "\u2295", {"Gizlilik", "Privacy"}, {"Gizlilik", "Privacy"},
     {"Gizlilik Ayarları", "Privacy Settings"}, PRIVACY_ITEMS},
    {Page::utilities, "show_utilities", "\u25C8", {"Temizlik", "Cleanup"}, {"Temizlik", "Cleanup"},
     {"Sistem Araçları", "System Utilities"}, UTILITIES_ITEMS},
    {Page::networking, "show_networking", "\u229E", {"Ag", "Network"}, {"Ağ", "Network"},
     {"Ağ Optimizasyonu", "Network Optimization"}, NETWORKING_ITEMS},
    {Page::notify, "show_notify", "\u25C9", {"Bildirim", "Notifications"}, {"Bildirimler", "Notifications"},
     {"Bildirim Ayarları", "Notification Settings"}, NOTIFY_ITEMS},
    {Page::tweaks, "show_tweaks", "\u25B6", {"Oyun Modu", "Game Mode"}, {"Oyun Modu", "Game Mode"},
     {"Gelişmiş Ayarlar", "Advanced Tweaks"}, TWEAKS_ITEMS},
}};
// clang-format on

}  // namespace

// The whole table, in Page order. The reference points to static storage, so it stays valid for
// the whole run.
const std::array<PageRecord, 10>& pages() {
    return PAGES;
}

// page must be one of the ten enumerators, and PAGES must list its records in the order Page
// declares them: page_record(Page::privacy) reads index 5 and gets the privacy record only because
// that record is sixth.
const PageRecord& page_record(Page page) {
    return PAGES[static_cast<std::size_t>(page)];
}

// One entry per record in PAGES order, so the menu follows the enumerator order. The return type's
// 10 and PAGES.size() are both 10 and must change together, or the loop leaves entries default or
// indexes past menu.
std::array<MenuEntry, 10> menu_items(std::string_view lang) {
    std::array<MenuEntry, 10> menu{};
    for (std::size_t i = 0; i < PAGES.size(); ++i) {
        // The icon is one string for both languages. Only the label goes through pick.
        menu[i] = {PAGES[i].icon, pick(PAGES[i].label, lang), PAGES[i].page};
    }
    return menu;
}

// Goes through page_record, so the Page-order rule holds here too; page_subtitle reads the same
// record.
std::string_view page_title(Page page, std::string_view lang) {
    return pick(page_record(page).title, lang);
}

std::string_view page_subtitle(Page page, std::string_view lang) {
    return pick(page_record(page).subtitle, lang);
}

// Both texts go through pick. The command is copied as is, so the result names the same action as
// item.
LocalItem local_item(const OptionItem& item, std::string_view lang) {
    return {pick(item.title, lang), pick(item.description, lang), item.command};
}

// Walks pages in PAGES order and each page's cards in order, returning the first match. sysinfo
// and antivirus have empty spans and contribute nothing.
std::string_view change_title(ActionRef func, std::string_view stored, std::string_view lang) {
    for (const PageRecord& page : PAGES) {
        for (const OptionItem& item : page.items) {
            // With an action, cards match by action alone and stored is ignored. Without one, only
            // cards that also lack an action match, and only when stored equals their Turkish or
            // English title. This lets a change stored in one language be retitled in the other.
            const bool same = func != nullptr
                                  ? item.command == func
                                  : item.command == nullptr &&
                                        (item.title.tr == stored || item.title.en == stored);
            if (same) return pick(item.title, lang);
        }
    }
    // When no card matches, the caller's own string comes back, so the returned view must not
    // outlive stored.
    return stored;
}

}  // namespace kro
