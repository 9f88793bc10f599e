/*
 * Tests the text builders behind the action bar and the boxes: the selection counter, overdue and
 * running notes, time-out titles, the close question, confirmation and result texts, and box
 * centring. Each builder takes a language code; the cases show that TR gives Turkish, while EN or
 * an unknown code such as xx gives English.
 */
#include <gtest/gtest.h>

#include "changes/texts/action_texts.h"

namespace kro::ui {
namespace {

TEST(ActionTexts, CounterFollowsTheLanguage) {
    EXPECT_EQ(counter_text(0, "TR"), "0 değişiklik seçildi");
    EXPECT_EQ(counter_text(12, "TR"), "12 değişiklik seçildi");
    EXPECT_EQ(counter_text(0, "EN"), "0 change(s) selected");
    // An unknown code falls back to English.
    EXPECT_EQ(counter_text(1, "xx"), "1 change(s) selected");
}

TEST(ActionTexts, AnOverdueCommandIsNamedWithItsRunningTime) {
    using std::chrono::hours;
    using std::chrono::minutes;
    // Known actions get a short name, while disable_location is shown by its key.
    const struct {
        std::string_view action;
        std::chrono::milliseconds running_for;
        std::string_view tr, en;
    } cases[] = {
        {"run_dism_repair", hours(2), "DISM 2 saattir çalışıyor", "DISM has been running for 2 h"},
        {"run_sfc_scan", hours(3) + minutes(50), "SFC 3 saattir çalışıyor",
         "SFC has been running for 3 h"},
        {"create_restore_point", minutes(10), "Geri yükleme noktası 10 dakikadır çalışıyor",
         "The restore point has been running for 10 min"},
        {"disable_location", minutes(20), "disable_location 20 dakikadır çalışıyor",
         "disable_location has been running for 20 min"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(overdue_text(c.action, c.running_for, "TR"), c.tr);
        EXPECT_EQ(overdue_text(c.action, c.running_for, "EN"), c.en);
    }
}

TEST(ActionTexts, RunningNoteTimeOutAndCloseQuestionFollowTheLanguage) {
    EXPECT_EQ(running_text(3, "TR"), "3 komut çalışıyor");
    EXPECT_EQ(running_text(3, "EN"), "3 commands running");
    // English uses the singular for one command.
    EXPECT_EQ(running_text(1, "EN"), "1 command running");
    EXPECT_EQ(timed_out_title("SFC Tarama", "TR"), "SFC Tarama (zaman aşımı)");
    EXPECT_EQ(timed_out_title("SFC Scan", "EN"), "SFC Scan (timed out)");
    // The close question carries the number of commands not yet started.
    EXPECT_EQ(close_texts(2, "TR").message,
              "2 komut henüz başlamadı; hiçbiri başlatılmayacak.\nÇalışan komutlar sürer. "
              "Kapatılsın mı?");
    EXPECT_EQ(close_texts(2, "EN").message,
              "2 commands have not started; none of them will.\nCommands already running go on. "
              "Close?");
    EXPECT_EQ(close_texts(1, "EN").window_title, "Close");
    EXPECT_EQ(close_texts(1, "TR").yes, "✓ Evet");
}

TEST(ActionTexts, ConfirmationBoxes) {
    struct Case {
        Operation op;
        std::string_view lang;
        ConfirmTexts want;
    };
    // Every case asks for 3 changes; only the operation and the language change the wording.
    const Case cases[] = {
        {Operation::apply,
         "TR",
         {"Onayla", "Değişiklikleri Uygula",
          "3 değişiklik uygulanacak.\nDevam etmek istiyor musunuz?", "✓ Evet", "✕ Hayır"}},
        {Operation::apply,
         "EN",
         {"Confirm", "Apply Changes", "3 change(s) will be applied.\nDo you want to continue?",
          "✓ Yes", "✕ No"}},
        {Operation::undo,
         "TR",
         {"Geri Al", "Değişiklikleri Geri Al",
          "3 değişiklik geri alınacak.\nDevam etmek istiyor musunuz?", "✓ Evet", "✕ Hayır"}},
        {Operation::undo,
         "EN",
         {"Undo", "Undo Changes", "3 change(s) will be undone.\nDo you want to continue?", "✓ Yes",
          "✕ No"}},
    };
    for (const Case& c : cases) {
        const ConfirmTexts t = confirm_texts(c.op, 3, c.lang);
        EXPECT_EQ(t.window_title, c.want.window_title);
        EXPECT_EQ(t.heading, c.want.heading);
        EXPECT_EQ(t.message, c.want.message);
        EXPECT_EQ(t.yes, c.want.yes);
        EXPECT_EQ(t.no, c.want.no);
    }
}

TEST(ActionTexts, ResultBoxes) {
    EXPECT_EQ(success_texts(Operation::apply, "TR").text, "Değişiklikler uygulandı!");
    EXPECT_EQ(success_texts(Operation::apply, "EN").glyph, "✓");
    EXPECT_EQ(success_texts(Operation::undo, "EN").text, "Changes undone!");
    EXPECT_EQ(success_texts(Operation::undo, "TR").glyph, "⟲");
    EXPECT_EQ(success_texts(Operation::undo, "TR").window_title, "Başarılı");
    EXPECT_EQ(failure_texts(Operation::apply, "TR").text, "Bazı değişiklikler uygulanamadı");
    EXPECT_EQ(failure_texts(Operation::undo, "EN").text, "Some changes could not be undone");
    EXPECT_EQ(failure_texts(Operation::undo, "TR").window_title, "Hata");
    EXPECT_EQ(failure_texts(Operation::apply, "EN").glyph, "✕");
}

TEST(ActionTexts, BoxesAreCentredWithFloorDivision) {
    // Position is the origin plus half the spare room: 100 + (800 - 400) / 2 = 300 and 50 + (600 -
    // 250) / 2 = 225.
    EXPECT_EQ(centred_on(100, 50, 800, 600, 400, 250), (Point{300, 225}));
    // One spare pixel halves to 0.5 and floors to 0.
    EXPECT_EQ(centred_on(0, 0, 401, 251, 400, 250), (Point{0, 0}));
    // Narrower than the box: the negative offset rounds down.
    EXPECT_EQ(centred_on(10, 10, 301, 100, 400, 250), (Point{10 - 50, 10 - 75}));
    // -1 / 2 floors to -1, where truncation toward zero would give 0.
    EXPECT_EQ(centred_on(0, 0, 299, 149, 300, 150), (Point{-1, -1}));
}

}  // namespace
}  // namespace kro::ui
