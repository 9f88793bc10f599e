#include "changes/texts/action_texts.h"

#include "changes/catalogue.h"

namespace kro::ui {
namespace {

int floor_div(int a, int b) {
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::string counter_text(std::size_t pending, std::string_view lang) {
    return std::to_string(pending) +
           pick(is_turkish(lang), " değişiklik seçildi", " change(s) selected");
}

std::string running_text(std::size_t commands, std::string_view lang) {
    return std::to_string(commands) +
           pick(is_turkish(lang), " komut çalışıyor",
                commands == 1 ? " command running" : " commands running");
}

namespace {

// What a user knows the command by.
std::string command_label(std::string_view action, bool tr) {
    struct Label {
        std::string_view action, tr, en;
    };
    static constexpr Label LABELS[] = {
        {"run_dism_repair", "DISM", "DISM"},
        {"run_sfc_scan", "SFC", "SFC"},
        {"check_disk", "fsutil", "fsutil"},
        {"fix_windows_update", "Windows Update onarımı", "The Windows Update repair"},
        {"create_restore_point", "Geri yükleme noktası", "The restore point"},
        {"reset_network", "Ağ sıfırlama", "The network reset"},
    };
    for (const Label& l : LABELS) {
        if (l.action == action) return std::string(tr ? l.tr : l.en);
    }
    return std::string(action);
}

}  // namespace

std::string overdue_text(std::string_view action, std::chrono::milliseconds running_for,
                         std::string_view lang) {
    const bool tr = is_turkish(lang);
    const auto hours = std::chrono::duration_cast<std::chrono::hours>(running_for).count();
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(running_for).count();
    const std::string label = command_label(action, tr);
    if (tr) {
        return label + " " +
               (hours >= 1 ? std::to_string(hours) + " saattir"
                           : std::to_string(minutes) + " dakikadır") +
               " çalışıyor";
    }
    return label + " has been running for " +
           (hours >= 1 ? std::to_string(hours) + " h" : std::to_string(minutes) + " min");
}

std::string timed_out_title(std::string_view title, std::string_view lang) {
    return std::string(title) + pick(is_turkish(lang), " (zaman aşımı)", " (timed out)");
}

ConfirmTexts close_texts(std::size_t waiting, std::string_view lang) {
    const bool tr = is_turkish(lang);
    ConfirmTexts t;
    t.window_title = pick(tr, "Kapat", "Close");
    t.heading = pick(tr, "Komutlar Bekliyor", "Commands Waiting");
    t.message = std::to_string(waiting) +
                pick(tr, " komut henüz başlamadı; hiçbiri başlatılmayacak.",
                     waiting == 1 ? " command has not started; it will not start."
                                  : " commands have not started; none of them will.") +
                "\n" +
                pick(tr, "Çalışan komutlar sürer. Kapatılsın mı?",
                     "Commands already running go on. Close?");
    t.yes = pick(tr, "✓ Evet", "✓ Yes");
    t.no = pick(tr, "✕ Hayır", "✕ No");
    return t;
}

ConfirmTexts confirm_texts(Operation op, std::size_t n, std::string_view lang) {
    const bool tr = is_turkish(lang);
    const bool apply = op == Operation::apply;
    ConfirmTexts t;
    t.window_title = apply ? pick(tr, "Onayla", "Confirm") : pick(tr, "Geri Al", "Undo");
    t.heading = apply ? pick(tr, "Değişiklikleri Uygula", "Apply Changes")
                      : pick(tr, "Değişiklikleri Geri Al", "Undo Changes");
    t.message = std::to_string(n) +
                (apply ? pick(tr, " değişiklik uygulanacak.", " change(s) will be applied.")
                       : pick(tr, " değişiklik geri alınacak.", " change(s) will be undone.")) +
                "\n" + pick(tr, "Devam etmek istiyor musunuz?", "Do you want to continue?");
    t.yes = pick(tr, "✓ Evet", "✓ Yes");
    t.no = pick(tr, "✕ Hayır", "✕ No");
    return t;
}

ResultTexts success_texts(Operation op, std::string_view lang) {
    const bool tr = is_turkish(lang);
    if (op == Operation::apply) {
        return {pick(tr, "Başarılı", "Success"), "✓",
                pick(tr, "Değişiklikler uygulandı!", "Changes applied!")};
    }
    return {pick(tr, "Başarılı", "Success"), "⟲",
            pick(tr, "Değişiklikler geri alındı!", "Changes undone!")};
}

ResultTexts failure_texts(Operation op, std::string_view lang) {
    const bool tr = is_turkish(lang);
    return {
        pick(tr, "Hata", "Error"), "✕",
        op == Operation::apply
            ? pick(tr, "Bazı değişiklikler uygulanamadı", "Some changes could not be applied")
            : pick(tr, "Bazı değişiklikler geri alınamadı", "Some changes could not be undone")};
}

Point centred_on(int win_x, int win_y, int win_w, int win_h, int box_w, int box_h) {
    return {win_x + floor_div(win_w - box_w, 2), win_y + floor_div(win_h - box_h, 2)};
}

}  // namespace kro::ui
