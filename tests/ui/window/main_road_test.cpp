// The main road through the window, driven with real input: switch cards
// on, apply, undo, switch the language, and see failures reported.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "changes/tweak_table.h"
#include "main_window_fixture.h"
#include "ui/pages/option_card.h"
#include "ui/pages/page_header.h"
#include "ui/toolkit/flat_button.h"
#include "ui/toolkit/frame_clock.h"
#include "ui/window/bottom_bar/action_bar.h"
#include "ui/window/bottom_bar/activity_mark.h"
#include "ui/window/boxes/dialogs.h"
#include "ui/window/frame/content_area.h"
#include "ui/window/sidebar/menu_button.h"
#include "ui/window/sidebar/sidebar.h"
#include "ui/window/title_bar/title_bar.h"

namespace kro::ui {
namespace {

// Background of a disabled action button. UNDO is the colour of the enabled undo button.
constexpr Rgb DISABLED{0x2a, 0x2a, 0x35};
constexpr Rgb UNDO = PINK;

using test::flush_deletes;

// Looks the action up by name and takes its command for applying (true) or reverting (false); the
// name must be one find_action knows, since its result is dereferenced.
std::string on_cmd(std::string_view name) {
    return invocation(*find_action(name), true)->command;
}
std::string off_cmd(std::string_view name) {
    return invocation(*find_action(name), false)->command;
}

// Opens the window on a 1600x1000 screen; tests reach it through w and the recorded commands
// through runner.
class MainRoad : public test::MainWindowFixture<> {
  protected:
    void SetUp() override {
        test::WindowOptions options;
        options.screen = QSize(1600, 1000);
        open_window(std::move(options));
    }

    // Deferred deletes are flushed first, so cards of a page that was replaced are not counted
    // among page_parent's children.
    QList<OptionCard*> cards() const {
        flush_deletes();
        return w->content()->page_parent()->findChildren<OptionCard*>();
    }
    OptionCard* card(int i) const { return cards().at(i); }
    // Presses at (26,14) of the card's switch, in the order given by cards().
    void press_toggle(int i) const {
        QTest::mousePress(card(i)->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
    }
    QString counter() const { return w->action_bar()->change_counter()->text(); }

    // Returns the confirm box only if clicking the button showed it, otherwise nullptr.
    ConfirmBox* open_confirm(FlatButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        return shown(boxes().confirm_box());
    }
    // Every label's text joined by '|', so contains() can match one label's full text, newlines
    // included.
    QString message_of(QDialog* box) const {
        QStringList texts;
        for (QLabel* l : box->findChildren<QLabel*>()) texts << l->text();
        return texts.join('|');
    }
};

// Home has nine cards, all off, and the counter reads zero. Both action buttons are disabled and
// drawn in DISABLED, and an explicit refresh keeps that colour.
TEST_F(MainRoad, HomeStartsWithNineCardsOffAndIdleButtons) {
    ASSERT_EQ(cards().size(), 9);
    EXPECT_EQ(card(0)->title_label()->text(), "Sistem Geri Yükleme");
    for (OptionCard* c : cards()) EXPECT_FALSE(c->state().on);
    EXPECT_EQ(counter(), "0 değişiklik seçildi");
    EXPECT_FALSE(w->action_bar()->apply_btn()->isEnabled());
    EXPECT_FALSE(w->action_bar()->undo_btn()->isEnabled());
    // Disabled, and looking it, before anything has been clicked.
    EXPECT_EQ(w->action_bar()->apply_btn()->background(), DISABLED);
    EXPECT_EQ(w->action_bar()->undo_btn()->background(), DISABLED);
    w->action_bar()->update_button_states();
    EXPECT_EQ(w->action_bar()->apply_btn()->background(), DISABLED) << "a refresh changes nothing";
}

// The three cards are switched on in the order 1, 5, 3. The commands below must run in that same
// order, not in card order.
TEST_F(MainRoad, SelectApplyAndUndo) {
    press_toggle(1);  // disable_menu_delay
    press_toggle(5);  // disable_cortana
    press_toggle(3);  // disable_aero_shake
    EXPECT_EQ(counter(), "3 değişiklik seçildi");
    EXPECT_TRUE(w->action_bar()->apply_btn()->isEnabled());
    EXPECT_EQ(w->action_bar()->apply_btn()->background(), ACCENT);
    EXPECT_FALSE(w->action_bar()->undo_btn()->isEnabled());
    EXPECT_EQ(w->action_bar()->undo_btn()->background(), DISABLED);

    ConfirmBox* box = open_confirm(w->action_bar()->apply_btn());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Onayla");
    EXPECT_TRUE(box->isModal());
    EXPECT_EQ(box->size(), QSize(400, 250));
    EXPECT_TRUE(
        message_of(box).contains("3 değişiklik uygulanacak.\nDevam etmek istiyor musunuz?"));
    EXPECT_EQ(box->yes_button()->text(), "✓ Evet");
    QTest::mouseClick(box->yes_button(), Qt::LeftButton);

    // runner.commands() lists the commands in the order they were run.
    EXPECT_EQ(runner.commands(),
              (std::vector{on_cmd("disable_menu_delay"), on_cmd("disable_cortana"),
                           on_cmd("disable_aero_shake")}));
    EXPECT_EQ(counter(), "0 değişiklik seçildi");
    EXPECT_FALSE(w->action_bar()->apply_btn()->isEnabled());
    EXPECT_EQ(w->action_bar()->apply_btn()->background(), DISABLED);
    EXPECT_TRUE(w->action_bar()->undo_btn()->isEnabled());
    EXPECT_EQ(w->action_bar()->undo_btn()->background(), UNDO);
    EXPECT_TRUE(card(1)->state().on && card(5)->state().on && card(3)->state().on)
        << "applied cards stay on";
    EXPECT_EQ(shown(boxes().confirm_box()), nullptr);

    ResultBox* success = shown(boxes().success_box());
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->windowTitle(), "Başarılı");
    EXPECT_TRUE(message_of(success).contains("Değişiklikler uygulandı!"));
    EXPECT_TRUE(success->auto_closes());
    // It closes after its two seconds, a one-shot keeping its own time.
    w->frame_clock().advance(ResultBox::AUTO_CLOSE_MS - 1 - FrameClock::GATHER_MS);
    EXPECT_NE(shown(boxes().success_box()), nullptr);
    w->frame_clock().advance(1 + FrameClock::GATHER_MS);
    // The closed box is deleted before shown() is asked again.
    flush_deletes();
    EXPECT_EQ(shown(boxes().success_box()), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(boxes().failure_box()), nullptr) << "every command succeeded";

    // Undo: reverts in application order and draws the page again with the cards off.
    runner.calls.clear();
    // Scrolled to the bottom so the redraw can be seen to return to the top.
    w->content()->canvas()->verticalScrollBar()->setValue(
        w->content()->canvas()->verticalScrollBar()->maximum());
    // Kept to check that undo updates the existing card widgets rather than making new ones.
    OptionCard* before = card(1);
    box = open_confirm(w->action_bar()->undo_btn());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Geri Al");
    EXPECT_TRUE(message_of(box).contains("3 değişiklik geri alınacak."));
    QTest::mouseClick(box->yes_button(), Qt::LeftButton);
    EXPECT_EQ(runner.commands(),
              (std::vector{off_cmd("disable_menu_delay"), off_cmd("disable_cortana"),
                           off_cmd("disable_aero_shake")}));
    ASSERT_EQ(cards().size(), 9);
    EXPECT_EQ(card(1), before) << "the cards follow the model in place";
    for (OptionCard* c : cards()) EXPECT_FALSE(c->state().on);
    EXPECT_EQ(w->content()->canvas()->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(w->action_bar()->undo_btn()->isEnabled());
    ResultBox* undone = shown(boxes().success_box());
    ASSERT_NE(undone, nullptr);
    EXPECT_TRUE(message_of(undone).contains("⟲"));
}

// Runs twice on the same single selection, once pressing No and once closing the box. Each time
// nothing runs, the change stays pending and the card stays on.
TEST_F(MainRoad, NoOrClosingTheBoxChangesNothing) {
    press_toggle(2);
    for (bool use_no : {true, false}) {
        ConfirmBox* box = open_confirm(w->action_bar()->apply_btn());
        ASSERT_NE(box, nullptr);
        if (use_no) {
            QTest::mouseClick(box->no_button(), Qt::LeftButton);
        } else {
            box->close();
        }
        flush_deletes();
        EXPECT_EQ(shown(boxes().confirm_box()), nullptr);
        EXPECT_TRUE(runner.calls.empty());
        EXPECT_EQ(w->model().pending_count(), 1u);
        EXPECT_EQ(w->model().applied_count(), 0u);
        EXPECT_TRUE(card(2)->state().on);
    }
}

// The language button switches the model to English. The counter, the card titles and the confirm
// box change language, while card 4 stays on and card 3 stays off.
TEST_F(MainRoad, LanguageSwitchRedrawsThePageWithTheSameStates) {
    press_toggle(4);
    QTest::mouseClick(w->title_bar()->lang_button(), Qt::LeftButton);
    EXPECT_EQ(w->model().language(), Language::en);
    EXPECT_EQ(w->title_bar()->lang_button()->text(), "EN");
    EXPECT_EQ(counter(), "1 change(s) selected");
    ASSERT_EQ(cards().size(), 9);
    EXPECT_EQ(card(4)->title_label()->text(), "Disable Auto Tray");
    EXPECT_TRUE(card(4)->state().on);
    EXPECT_FALSE(card(3)->state().on);

    ConfirmBox* box = open_confirm(w->action_bar()->apply_btn());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Confirm");
    EXPECT_TRUE(message_of(box).contains("1 change(s) will be applied.\nDo you want to continue?"));
}

// The card is switched on in Turkish and off again after the redraw in English. That leaves no
// pending change, so the redrawn card acts on the same selection.
TEST_F(MainRoad, ACardSwitchedOffAfterALanguageSwitchLeavesNothingPending) {
    press_toggle(6);
    QTest::mouseClick(w->title_bar()->lang_button(), Qt::LeftButton);
    press_toggle(6);
    EXPECT_FALSE(card(6)->state().on);
    EXPECT_EQ(w->model().pending_count(), 0u);
    EXPECT_EQ(counter(), "0 change(s) selected");
    EXPECT_FALSE(w->action_bar()->apply_btn()->isEnabled());
}

// Card 3 on the services page and card 0 on the privacy page share one state. Switching one on
// shows the other on, and switching the other off clears the single pending change.
TEST_F(MainRoad, TelemetryCardsShareTheirStateAcrossPages) {
    w->show_page(Page::services);
    ASSERT_EQ(cards().size(), 4);
    press_toggle(3);
    w->show_page(Page::privacy);
    ASSERT_EQ(cards().size(), 6);
    EXPECT_TRUE(card(0)->state().on);
    EXPECT_EQ(w->model().pending_count(), 1u) << "visiting a page selects nothing";
    press_toggle(0);
    EXPECT_EQ(w->model().pending_count(), 0u);
}

// The antivirus page has no cards, only notice labels. After the language switch, deletes are
// flushed so the old Turkish labels are gone before the English text is looked for.
TEST_F(MainRoad, SecurityPageShowsTheNoticeAndNoCards) {
    w->show_page(Page::antivirus);
    EXPECT_TRUE(cards().isEmpty());
    QStringList texts;
    for (QLabel* l : w->content()->page_parent()->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Güvenlik Ayarları"));
    EXPECT_TRUE(texts.contains("Bu bölüm sistem güvenliği için devre dışı bırakıldı"));
    QTest::mouseClick(w->title_bar()->lang_button(), Qt::LeftButton);
    texts.clear();
    flush_deletes();
    for (QLabel* l : w->content()->page_parent()->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(
        texts.contains("You can manage Windows Defender settings from Windows Security app"));
}

TEST_F(MainRoad, FailuresAreListedLiveOnceTheSuccessBoxHasClosed) {
    runner.hold = true;
    // Every command containing "HKLM" exits with 5, every other one with 0; with hold set, each
    // command waits until released.
    runner.exit_status = [](const std::string& cmd) {
        return cmd.find("HKLM") != std::string::npos ? 5 : 0;
    };
    // Switched on in English; the boxes of the apply speak Turkish.
    QTest::mouseClick(w->title_bar()->lang_button(), Qt::LeftButton);
    press_toggle(5);  // disable_cortana: HKLM
    press_toggle(1);
    press_toggle(6);  // disable_remote_assistance: HKLM
    QTest::mouseClick(w->title_bar()->lang_button(), Qt::LeftButton);
    ConfirmBox* box = open_confirm(w->action_bar()->apply_btn());
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->yes_button(), Qt::LeftButton);
    // All three commands have started and are held.
    ASSERT_EQ(runner.held.size(), 3U);

    // The first failure is known while the success box is open: it waits.
    runner.release(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(boxes().failure_box()), nullptr);
    ASSERT_NE(shown(boxes().success_box()), nullptr);
    // Once the success box has closed, the queued failure box opens.
    w->frame_clock().advance(ResultBox::AUTO_CLOSE_MS + FrameClock::GATHER_MS);
    EXPECT_EQ(shown(boxes().success_box()), nullptr);
    flush_deletes();
    QCoreApplication::processEvents();
    ResultBox* failure = shown(boxes().failure_box());
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->windowTitle(), "Hata");
    EXPECT_FALSE(failure->auto_closes()) << "a failure stays until closed";
    EXPECT_TRUE(message_of(failure).contains("✕"));
    EXPECT_TRUE(message_of(failure).contains("Bazı değişiklikler uygulanamadı"));
    EXPECT_TRUE(message_of(failure).contains("Cortana'yı Kapat"));

    // A later failure joins the open box; a success adds nothing.
    runner.release(0);  // the menu delay: succeeded
    QCoreApplication::processEvents();
    EXPECT_FALSE(message_of(failure).contains("Menü Gecikmesini Kapat"));
    failure->close();
    flush_deletes();
    // Closed by the user: the next failure opens it again with every failure so far.
    runner.release(0);
    QCoreApplication::processEvents();
    failure = shown(boxes().failure_box());
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(message_of(failure).contains("Cortana'yı Kapat\nUzak Yardımı Kapat"));
}

// Every command exits with 1. The undo confirmation is already open when they finish, so the
// failure box is held back until No closes it.
TEST_F(MainRoad, AFailureWaitsWhileAConfirmationIsOpen) {
    runner.hold = true;
    runner.exit_status = [](const std::string&) { return 1; };
    press_toggle(1);
    QTest::mouseClick(open_confirm(w->action_bar()->apply_btn())->yes_button(), Qt::LeftButton);
    w->frame_clock().advance(ResultBox::AUTO_CLOSE_MS + FrameClock::GATHER_MS);
    flush_deletes();
    ConfirmBox* undo = open_confirm(w->action_bar()->undo_btn());
    ASSERT_NE(undo, nullptr);
    runner.release_all();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(boxes().failure_box()), nullptr) << "not behind the modal box";
    QTest::mouseClick(undo->no_button(), Qt::LeftButton);
    flush_deletes();
    QCoreApplication::processEvents();
    EXPECT_NE(shown(boxes().failure_box()), nullptr);
}

// The command is listed in the failure box yet still counts as applied. The failure box shows
// after the auto-close time plus two frame intervals.
TEST_F(MainRoad, ACommandThatCannotStartIsListedAndTheChangeCountsAsApplied) {
    runner.fail_to_start.insert(on_cmd("disable_menu_delay"));
    press_toggle(1);
    ConfirmBox* box = open_confirm(w->action_bar()->apply_btn());
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->yes_button(), Qt::LeftButton);
    EXPECT_EQ(w->model().applied_count(), 1u);
    w->frame_clock().advance(ResultBox::AUTO_CLOSE_MS + 2 * w->frame_clock().frame_interval());
    flush_deletes();
    QCoreApplication::processEvents();
    ResultBox* failure = shown(boxes().failure_box());
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(message_of(failure).contains("Menü Gecikmesini Kapat"));
}

// Home's first card is the restore point (run first and alone), its second
// the menu delay (a setting, run after it).
TEST_F(MainRoad, TheBottomBarSaysHowManyCommandsRunOrWait) {
    // With a restore point and a setting selected, the note counts both, running and waiting. It
    // then drops to one and relabels at once on a language switch. When all are done, the note
    // hides and the mark stops.
    runner.hold = true;
    QLabel* note = w->action_bar()->running_note();
    ActivityMark* mark = w->action_bar()->activity_mark();
    QCoreApplication::processEvents();
    EXPECT_FALSE(note->isVisible());
    press_toggle(0);
    press_toggle(1);
    QTest::mouseClick(open_confirm(w->action_bar()->apply_btn())->yes_button(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), "2 komut çalışıyor");
    EXPECT_EQ(note->palette().color(QPalette::WindowText), qcolor(TEXT_MUTED));
    ASSERT_TRUE(mark->active());
    const int lit = mark->lit();
    // Advancing one mark step plus a frame interval must change which segment is lit.
    w->frame_clock().advance(ActivityMark::STEP_MS + w->frame_clock().frame_interval());
    EXPECT_NE(mark->lit(), lit) << "the mark moves on the window's clock";

    runner.release_all();  // the restore point ends; the setting starts
    QCoreApplication::processEvents();
    EXPECT_EQ(note->text(), "1 komut çalışıyor");
    w->_toggle_lang();
    EXPECT_EQ(w->action_bar()->running_note()->text(), "1 command running");
    runner.release_all();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->action_bar()->running_note()->isVisible());
    EXPECT_FALSE(w->action_bar()->activity_mark()->active());
}

// Closing while the setting still waits asks first, in Turkish. No keeps the window running and
// drops nothing. Yes stops it and reports the menu delay as dropped, as an apply and not a revert.
// The running restore point still finishes, and nothing starts after it.
TEST_F(MainRoad, ClosingWhileCommandsWaitAsksFirstAndStartsNothingMore) {
    runner.hold = true;
    press_toggle(0);
    press_toggle(1);
    QTest::mouseClick(open_confirm(w->action_bar()->apply_btn())->yes_button(), Qt::LeftButton);
    ASSERT_EQ(runner.calls.size(), 1u) << "the restore point runs, the setting waits";
    std::vector<DroppedChange> dropped;
    // The handler copies the dropped list into the local vector, captured by reference.
    QObject::connect(&w->model(), &UiModel::commandsDropped,
                     [&](const std::vector<DroppedChange>& d) { dropped = d; });

    // Alt+F4 and the close button alike: a question, in the window's language.
    w->close();
    ConfirmBox* ask = shown(boxes().close_box());
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->windowTitle(), "Kapat");
    EXPECT_TRUE(message_of(ask).contains("1 komut henüz başlamadı; hiçbiri başlatılmayacak."));
    EXPECT_TRUE(message_of(ask).contains("Çalışan komutlar sürer."));
    EXPECT_TRUE(w->running());
    QTest::mouseClick(ask->no_button(), Qt::LeftButton);
    flush_deletes();
    EXPECT_TRUE(w->running());
    EXPECT_TRUE(dropped.empty());

    w->safe_close();
    ask = shown(boxes().close_box());
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->yes_button(), Qt::LeftButton);
    EXPECT_FALSE(w->running());
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].entry.func, find_action("disable_menu_delay"));
    EXPECT_FALSE(dropped[0].revert);
    runner.release_all();  // the restore point ends; nothing follows it
    EXPECT_EQ(runner.calls.size(), 1u);
}

// A command that is running but none waiting: safe_close closes without a box.
TEST_F(MainRoad, ClosingWithNothingWaitingAsksNothing) {
    runner.hold = true;
    press_toggle(1);
    QTest::mouseClick(open_confirm(w->action_bar()->apply_btn())->yes_button(), Qt::LeftButton);
    w->safe_close();  // one command runs, none waits
    EXPECT_EQ(shown(boxes().close_box()), nullptr);
    EXPECT_FALSE(w->running());
}

// Hover leaves a disabled button in DISABLED. Once a card is selected, Enter gives ACCENT_GLOW and
// Leave returns to ACCENT.
TEST_F(MainRoad, HoverOnlyRecoloursEnabledButtons) {
    auto send = [](QWidget* target, QEvent::Type type) {
        QEvent e(type);
        QCoreApplication::sendEvent(target, &e);
    };
    w->update_button_states();
    send(w->action_bar()->apply_btn(), QEvent::Enter);
    EXPECT_EQ(w->action_bar()->apply_btn()->background(), DISABLED);
    press_toggle(0);
    send(w->action_bar()->apply_btn(), QEvent::Enter);
    EXPECT_EQ(w->action_bar()->apply_btn()->background(), ACCENT_GLOW);
    send(w->action_bar()->apply_btn(), QEvent::Leave);
    EXPECT_EQ(w->action_bar()->apply_btn()->background(), ACCENT);
}

// Every page except sysinfo is shown five times over, then actual. Afterwards exactly one header
// title loop and one separator loop are armed, and one HeaderTitle widget exists.
TEST_F(MainRoad, SwitchingPagesLeavesOneHeaderTitleAndOneSeparatorLoop) {
    for (int round = 0; round < 5; ++round) {
        for (const PageRecord& page : pages()) {
            if (page.page != Page::sysinfo) w->show_page(page.page);
        }
    }
    w->show_page(Page::actual);
    flush_deletes();
    w->frame_clock().advance(200);
    EXPECT_EQ(w->frame_clock().armed_count("header_title"), 1);
    EXPECT_EQ(w->frame_clock().armed_count("header_separator"), 1);
    // And no widget of an earlier page is left.
    EXPECT_EQ(w->content()->page_parent()->findChildren<HeaderTitle*>().size(), 1);
    EXPECT_EQ(cards().size(), 9);
}

// Each sidebar button is pressed and released at (60,10). That makes it the current page and the
// active button. Every page but sysinfo then shows one card per item of its record.
TEST_F(MainRoad, EveryPageIsReachableFromTheSidebarWithTheMouse) {
    for (const PageRecord& page : pages()) {
        MenuButton* button = w->sidebar()->button(page.page);
        ASSERT_NE(button, nullptr) << page.operation;
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(60, 10));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 10));
        flush_deletes();
        EXPECT_EQ(w->current_page(), page.page) << page.operation;
        EXPECT_EQ(w->sidebar()->active_button(), button);
        if (page.page != Page::sysinfo) {
            EXPECT_EQ(cards().size(), static_cast<qsizetype>(page.items.size())) << page.operation;
        }
    }
}

// Reaches privacy through the menu, applies card 1 and expects exactly its on command. Pressing
// the active entry again builds new card widgets, keeps the card on and scrolls to 0.
TEST_F(MainRoad, TheMainRoadRunsFromAPageReachedThroughTheMenu) {
    MenuButton* privacy = w->sidebar()->button(Page::privacy);
    QTest::mousePress(privacy, Qt::LeftButton, {}, QPoint(60, 10));
    QTest::mouseRelease(privacy, Qt::LeftButton, {}, QPoint(60, 10));
    flush_deletes();
    ASSERT_EQ(cards().size(), 6);
    press_toggle(1);
    const std::string command = on_cmd(card(1)->cmd_key());
    ConfirmBox* box = open_confirm(w->action_bar()->apply_btn());
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->yes_button(), Qt::LeftButton);
    EXPECT_EQ(runner.commands(), std::vector{command});
    EXPECT_TRUE(card(1)->state().on);
    // Pressing the active entry again draws its page again, from the top.
    OptionCard* before = card(1);
    QTest::mousePress(privacy, Qt::LeftButton, {}, QPoint(60, 10));
    QTest::mouseRelease(privacy, Qt::LeftButton, {}, QPoint(60, 10));
    EXPECT_NE(card(1), before);
    EXPECT_TRUE(card(1)->state().on);
    EXPECT_EQ(w->content()->scroll_position(), 0);
}

// Switching the language while tweaks is open keeps the same page widget and active entry, and
// only the sidebar labels change to English.
TEST_F(MainRoad, ALanguageSwitchRelabelsTheMenuAndKeepsTheCurrentEntryActive) {
    QTest::mousePress(w->sidebar()->button(Page::tweaks), Qt::LeftButton, {}, QPoint(60, 10));
    ASSERT_EQ(w->sidebar()->active_button(), w->sidebar()->button(Page::tweaks));
    const QWidget* page = w->content()->page();
    QTest::mouseClick(w->title_bar()->lang_button(), Qt::LeftButton);
    EXPECT_EQ(w->sidebar()->active_button(), w->sidebar()->button(Page::tweaks));
    EXPECT_EQ(w->current_page(), Page::tweaks);
    EXPECT_EQ(w->content()->page(), page) << "relabelled, not drawn again";
    flush_deletes();
    QStringList labels;
    for (QLabel* l : w->sidebar()->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("Privacy")) << labels.join('|').toStdString();
    EXPECT_FALSE(labels.contains("Gizlilik"));
}

}  // namespace
}  // namespace kro::ui
