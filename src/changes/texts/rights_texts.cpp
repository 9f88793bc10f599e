#include "changes/texts/rights_texts.h"

#include "changes/catalogue.h"

namespace kro::ui {
RightsCase rights_case(const kro::platform::RightsFacts& facts) {
    if (kro::platform::runs_as_other_account(facts)) return RightsCase::other_account;
    if (!facts.elevated) return RightsCase::not_elevated;
    return RightsCase::none;
}

std::string notice_text(const kro::platform::RightsFacts& facts, std::string_view lang) {
    const bool tr = is_turkish(lang);
    const std::string& x = facts.process_account;
    const std::string& y = facts.session_account;
    switch (rights_case(facts)) {
        case RightsCase::other_account:
            return tr ? "Bu program " + x + " hesabıyla çalışıyor: kullanıcı ayarları oturumdaki " +
                            y + "'ye değil, " + x + "'e uygulanır."
                      : "Running as " + x + ": per-user changes go to " + x +
                            ", not to the signed-in " + y + ".";
        case RightsCase::not_elevated:
            return pick(tr,
                        "Yönetici olarak çalışmıyor: sistem genelindeki değişiklikler (HKLM, "
                        "hizmetler, güç, ağ) uygulanamaz.",
                        "Not running as administrator: system-wide changes (HKLM, services, "
                        "power, network) will fail.");
        case RightsCase::none:
            break;
    }
    return {};
}

std::string confirm_notice(const kro::platform::RightsFacts& facts, std::string_view lang) {
    const bool tr = is_turkish(lang);
    switch (rights_case(facts)) {
        case RightsCase::other_account:
            return tr ? "Kullanıcı ayarları " + facts.process_account + " hesabına uygulanır."
                      : "Per-user changes go to " + facts.process_account + ".";
        case RightsCase::not_elevated:
            return pick(tr,
                        "Yönetici olarak çalışmıyor: sistem genelindeki değişiklikler başarısız "
                        "olur.",
                        "Not running as administrator: system-wide changes will fail.");
        case RightsCase::none:
            break;
    }
    return {};
}

std::string restart_link_text(std::string_view lang) {
    return pick(is_turkish(lang), "Yönetici olarak yeniden başlat", "Restart as administrator");
}

std::string restart_link_tooltip(std::string_view lang) {
    return pick(is_turkish(lang),
                "Programı yönetici haklarıyla yeniden başlatır. Windows'un sorduğu yönetici "
                "hesabıyla çalışır: kullanıcı ayarları (HKCU, geçici dosyalar, geri dönüşüm "
                "kutusu) o hesaba uygulanır, oturumdaki kullanıcıya değil.",
                "Starts the program again with administrator rights. It then runs as the "
                "administrator account Windows asks for: per-user changes (HKCU, temporary "
                "files, recycle bin) go to that account, not to the signed-in user.");
}

}  // namespace kro::ui
