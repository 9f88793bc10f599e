#include "changes/texts/journal_texts.h"

#include "changes/catalogue.h"

namespace kro::ui {
namespace {

std::string why(JournalProblem problem, bool tr) {
    switch (problem) {
        case JournalProblem::empty:
            return pick(tr, "Kayıt dosyası boş.", "The record file is empty.");
        case JournalProblem::truncated:
            return pick(tr, "Kayıt dosyası yarım kalmış.", "The record file is cut short.");
        case JournalProblem::newer_version:
            return pick(tr, "Kayıt dosyası daha yeni bir sürümden.",
                        "The record file is from a newer version.");
        case JournalProblem::too_large:
            return pick(tr, "Kayıt dosyası 1 MiB'den büyük.", "The record file is over 1 MiB.");
        case JournalProblem::unreadable:
            return pick(tr, "Kayıt dosyası okunamadı.", "The record file could not be read.");
        case JournalProblem::garbled:
        case JournalProblem::none:
            break;
    }
    return pick(tr, "Kayıt dosyası bozuk.", "The record file is damaged.");
}

ResultTexts failure_kind(bool tr, std::string text) {
    return {pick(tr, "Hata", "Error"), "✕", std::move(text)};
}

}  // namespace

std::optional<JournalNotice> journal_notice(const JournalOpening& opening, std::string_view lang) {
    const bool tr = is_turkish(lang);
    const std::string not_remembered = pick(tr, "Değişiklikler bu sefer hatırlanmayacak.",
                                            "Changes will not be remembered this time.");
    switch (opening.start) {
        case JournalStart::fresh:
            return std::nullopt;
        case JournalStart::restored: {
            if (opening.unknown_names.empty()) return std::nullopt;
            JournalNotice n{failure_kind(tr, pick(tr, "Bilinmeyen kayıtlar atlandı",
                                                  "Unknown records were skipped")),
                            {}};
            n.lines = opening.unknown_names;
            return n;
        }
        case JournalStart::set_aside:
            return JournalNotice{
                failure_kind(tr, pick(tr, "Kayıtlı durum okunamadı", "Saved state unreadable")),
                {why(opening.problem, tr),
                 pick(tr, "Temiz başlatıldı; dosya kenara alındı:",
                      "Started clean; the file was set aside:"),
                 opening.aside.filename().string()}};
        case JournalStart::locked:
            return JournalNotice{
                failure_kind(tr, pick(tr, "Program zaten açık", "Already running")),
                {pick(tr, "Başka bir KRO Optimizer kaydı tutuyor.",
                      "Another KRO Optimizer keeps the record."),
                 not_remembered}};
        case JournalStart::unavailable:
            break;
    }
    JournalNotice n{failure_kind(tr, pick(tr, "Durum kaydedilemiyor", "State cannot be saved")),
                    {}};
    if (opening.problem != JournalProblem::none) {
        n.lines.push_back(why(opening.problem, tr));
        n.lines.push_back(pick(tr, "Dosya kenara alınamadı.", "The file could not be set aside."));
    } else {
        n.lines.push_back(
            pick(tr, "Kayıt klasörü kullanılamıyor.", "The record folder cannot be used."));
    }
    n.lines.push_back(not_remembered);
    return n;
}

JournalNotice journal_not_saved(std::string_view lang) {
    const bool tr = is_turkish(lang);
    return {failure_kind(tr, pick(tr, "Durum kaydedilemedi", "State could not be saved")),
            {pick(tr, "Değişiklikler yine de uygulanıyor,", "The changes are carried out anyway,"),
             pick(tr, "ama yeniden başlatınca hatırlanmayacak.",
                  "but will not be remembered after a restart.")}};
}

}  // namespace kro::ui
