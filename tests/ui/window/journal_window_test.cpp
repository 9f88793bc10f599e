// The window over its journal: restored after a restart, Undo from there,
// and what it says when the journal is bad, taken or cannot be written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <fstream>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "changes/journal_store.h"
#include "changes/tweak_table.h"
#include "main_window_fixture.h"
#include "process_testing.h"
#include "ui/pages/option_card.h"
#include "ui/toolkit/flat_button.h"
#include "ui/window/bottom_bar/action_bar.h"
#include "ui/window/boxes/dialogs.h"
#include "ui/window/frame/content_area.h"

namespace kro::ui {
namespace {

using test::close_all_boxes;
using test::flush_deletes;
using test::ScratchDir;

// Index among the cards of the Home page; the card before it is the one at index 0.
constexpr int MENU_DELAY_CARD = 1;  // "Menü Gecikmesini Kapat" on Home

// Reads the whole file as bytes; a missing file gives an empty string, since the failed stream
// yields nothing.
std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks at the journal at the moment each command starts.
class PeekingRunner : public test::RecordingRunner {
  public:
    explicit PeekingRunner(std::filesystem::path journal) : journal_(std::move(journal)) {}
    std::vector<std::string> seen;
    // The snapshot is taken before the call is passed on, so seen holds the journal as it stood
    // when each command started.
    void run_reg_command(const std::string& command, bool enable, Completion done) override {
        seen.push_back(read_all(journal_));
        RecordingRunner::run_reg_command(command, enable, std::move(done));
    }

  private:
    std::filesystem::path journal_;
};

ActionRef act(std::string_view name) {
    return find_action(name);
}

// The journal state after applying the menu delay card: its applied change and its toggle on.
JournalState menu_delay_applied() {
    return {{{act("disable_menu_delay"), true, "Menü Gecikmesini Kapat"}},
            {{"disable_menu_delay", true}}};
}

class JournalWindow : public test::MainWindowFixture<> {
  protected:
    ScratchDir dir;
    // Declared after dir, so the scratch folder exists before the runner takes the journal's path
    // from it.
    PeekingRunner inner{dir / "journal.txt"};

    std::filesystem::path journal() const { return dir / "journal.txt"; }

    void save(const JournalState& state) const {
        // Opens the store as a run would; the ASSERTs end only this helper, not the test.
        JournalOpening o = JournalStore::open(dir.path());
        ASSERT_TRUE(o.store);
        ASSERT_TRUE(o.store->save(state));
    }
    // Parses what is on disk right now and keeps only its state.
    JournalState saved() const { return parse_journal(read_all(journal())).state; }

    // A restart: the last run ends, and the new window takes up whatever the
    // folder holds, then shows.
    void start() {
        // Ends the window of an earlier start, so each start is a fresh run.
        stop();
        test::WindowOptions options;
        options.screen = QSize(1600, 1000);
        // Kept hidden until the journal is taken up, so any notice comes with the first show.
        options.show = false;
        open_window_over(inner, std::move(options));
        w->take_up_journal(JournalStore::open(dir.path()));
        w->show();
        settle();
    }
    // Lets the queue write the journal and start the commands, and its news
    // reach the window.
    void settle() {
        // Waits for the queue to empty, then runs posted events so its news reaches the window.
        EXPECT_TRUE(QTest::qWaitFor([this] { return w->model().queue_counts().total() == 0; }));
        QCoreApplication::processEvents();
        flush_deletes();
    }
    // The run ends; the window's last write is waited for as it goes.
    void stop() { close_window(); }
    void TearDown() override { stop(); }

    OptionCard* card(int i) const {
        flush_deletes();
        // Deletes pending objects first, so the list holds only the cards of the page now shown.
        return w->content()->page_parent()->findChildren<OptionCard*>().at(i);
    }
    void confirm(FlatButton* button) {
        // Clicks the button, then Yes in the confirm box it opens, then waits for the queue.
        QTest::mouseClick(button, Qt::LeftButton);
        auto* box = shown(boxes().confirm_box());
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->yes_button(), Qt::LeftButton);
        settle();
    }
    static QString words_of(QWidget* box) {
        QStringList texts;
        for (QLabel* l : box->findChildren<QLabel*>()) texts << l->text();
        // Joins the texts of all labels with |, so the tests can check which text comes first,
        // such as the ✕ glyph.
        return texts.join('|');
    }
};

TEST_F(JournalWindow, AfterARestartAppliedCardsShowOnAndUndoRevertsThem) {
    save(menu_delay_applied());
    start();
    // A good journal raises no notice.
    EXPECT_EQ(w->journal_notice_box(), nullptr);
    // The restored change matches the saved one and nothing is pending, so Apply is off and Undo
    // is on.
    EXPECT_EQ(w->model().changes().applied_changes(), menu_delay_applied().applied_changes);
    EXPECT_EQ(w->model().pending_count(), 0U);
    EXPECT_TRUE(card(MENU_DELAY_CARD)->state().on);
    EXPECT_FALSE(card(MENU_DELAY_CARD - 1)->state().on);
    EXPECT_FALSE(w->action_bar()->apply_btn()->isEnabled());
    EXPECT_TRUE(w->action_bar()->undo_btn()->isEnabled());

    confirm(w->action_bar()->undo_btn());
    // Undo runs only the card's disable command and writes a journal with no applied change and
    // the toggle off.
    EXPECT_EQ(inner.commands(),
              (std::vector<std::string>{invocation(*act("disable_menu_delay"), false)->command}));
    EXPECT_FALSE(card(MENU_DELAY_CARD)->state().on);
    EXPECT_FALSE(w->action_bar()->undo_btn()->isEnabled());
    const JournalState after = saved();
    EXPECT_TRUE(after.applied_changes.empty());
    EXPECT_EQ(after.toggle_states, (ChangeSet::ToggleStates{{"disable_menu_delay", false}}));
}

TEST_F(JournalWindow, ApplyWritesTheJournalThatTheNextStartReads) {
    start();  // first start: nothing there, nothing said
    EXPECT_EQ(w->journal_notice_box(), nullptr);
    // Presses inside the card's toggle to switch it on.
    QTest::mousePress(card(MENU_DELAY_CARD)->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
    confirm(w->action_bar()->apply_btn());
    EXPECT_EQ(inner.commands(),
              (std::vector<std::string>{invocation(*act("disable_menu_delay"), true)->command}));
    EXPECT_EQ(saved(), menu_delay_applied());
    // Written before the command started.
    ASSERT_EQ(inner.seen.size(), 1U);
    EXPECT_EQ(parse_journal(inner.seen[0]).state, menu_delay_applied());

    // The second start reads the journal this apply wrote.
    start();
    EXPECT_TRUE(card(MENU_DELAY_CARD)->state().on);
    EXPECT_TRUE(w->action_bar()->undo_btn()->isEnabled());
}

TEST_F(JournalWindow, WhatGoesWrongWithTheJournalIsSaidOnceInTurkish) {
    const struct {
        const char* what;
        const char* contents;
        const char* heading;
        const char* detail;
    } cases[] = {
        {"garbled", "garbage\n", "Kayıtlı durum okunamadı", "journal.txt.bad-"},
        {"unknown name", "KRO Optimizer journal\nversion\t1\nstate\tturbo_mode\t1\nend\t1\n",
         "Bilinmeyen kayıtlar atlandı", "turbo_mode"},
    };
    for (const auto& c : cases) {
        // Each case starts from a file holding only its own contents.
        std::filesystem::remove(journal());
        std::ofstream(journal(), std::ios::binary) << c.contents;
        start();
        ResultBox* box = shown(boxes().notice_box());
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_EQ(w->journal_notice_box(), box) << c.what;
        const QString words = words_of(box);
        EXPECT_TRUE(words.startsWith(QStringLiteral("✕|"))) << c.what;
        EXPECT_TRUE(words.contains(QString::fromUtf8(c.heading))) << c.what;
        EXPECT_TRUE(words.contains(QString::fromUtf8(c.detail))) << c.what;
        EXPECT_EQ(w->model().applied_count(), 0U) << c.what;
        EXPECT_FALSE(w->action_bar()->undo_btn()->isEnabled()) << c.what;

        // Once: showing the window again says nothing more.
        box->close();
        flush_deletes();
        w->hide();
        w->show();
        settle();
        EXPECT_EQ(shown(boxes().notice_box()), nullptr) << c.what;
    }
}

TEST_F(JournalWindow, ASecondCopyWorksWithoutTheJournalAndSaysSo) {
    save(menu_delay_applied());
    // Keeping this opening alive stands for a copy already running, so the window works without
    // the journal.
    JournalOpening first = JournalStore::open(dir.path());  // the copy already running
    start();
    ResultBox* box = shown(boxes().notice_box());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(words_of(box).contains(QStringLiteral("Program zaten açık")));
    EXPECT_EQ(w->model().applied_count(), 0U);
    close_all_boxes();

    QTest::mousePress(card(MENU_DELAY_CARD - 1)->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
    confirm(w->action_bar()->apply_btn());
    // The command still runs, but the journal on disk keeps the other copy's state.
    EXPECT_EQ(inner.calls.size(), 1U);
    EXPECT_EQ(saved(), menu_delay_applied());  // the other copy's journal, untouched
}

TEST_F(JournalWindow, AJournalThatCannotBeWrittenIsToldAndTheChangeStillRuns) {
    start();
#ifdef _WIN32
    // The journal held without sharing for longer than the replace waits.
    const HANDLE held = CreateFileW(journal().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    QTest::mousePress(card(MENU_DELAY_CARD)->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
    confirm(w->action_bar()->apply_btn());
    // Released only after the apply has settled, so every attempt to write met the held file.
    CloseHandle(held);
#else
    // The folder moved away and a plain file left in its place: nothing can
    // be written there, by any account (the tests may run as root).
    const std::filesystem::path moved = dir.path().string() + ".moved";
    std::filesystem::rename(dir.path(), moved);
    { std::ofstream(dir.path()) << "not a folder"; }
    QTest::mousePress(card(MENU_DELAY_CARD)->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
    confirm(w->action_bar()->apply_btn());
    // Puts the folder back, so the scratch folder is in place again for teardown.
    std::filesystem::remove(dir.path());
    std::filesystem::rename(moved, dir.path());
#endif
    EXPECT_EQ(inner.calls.size(), 1U);
    // The change counts as applied even though its state could not be saved.
    EXPECT_EQ(w->model().applied_count(), 1U);
    ResultBox* box = shown(boxes().notice_box());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(words_of(box).contains(QStringLiteral("Durum kaydedilemedi")));
}

TEST_F(JournalWindow, ClosingWithCommandsWaitingLeavesThemOutOfTheJournal) {
    start();
    inner.hold = true;  // the settings phase runs on; the cleanup phase waits for it
    QTest::mousePress(card(MENU_DELAY_CARD)->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
    w->show_page(Page::utilities);
    // Card 0 of the utilities page joins the cleanup phase, which waits behind the held settings
    // command.
    QTest::mousePress(card(0)->toggle(), Qt::LeftButton, {}, QPoint(26, 14));
    const std::string cleanup = card(0)->cmd_key();
    QTest::mouseClick(w->action_bar()->apply_btn(), Qt::LeftButton);
    QTest::mouseClick(shown(boxes().confirm_box())->yes_button(), Qt::LeftButton);
    // Only the settings command has started; the cleanup command is still waiting.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !inner.calls.empty(); }));
    EXPECT_EQ(inner.calls.size(), 1U);

    // Closing with a command not yet started asks first, and Yes closes.
    w->safe_close();
    auto* ask = shown(boxes().close_box());
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->yes_button(), Qt::LeftButton);
    // The window closes before the held command is released, so its last journal write comes
    // before release_all.
    stop();
    inner.release_all();

    const JournalState last = saved();
    // The running change is kept as applied, while the cleanup that never started is recorded as
    // off.
    EXPECT_EQ(last.applied_changes, menu_delay_applied().applied_changes);
    EXPECT_TRUE(last.toggle_states.at("disable_menu_delay"));
    EXPECT_FALSE(last.toggle_states.at(cleanup));
    // Releasing the hold does not start the cleanup command later.
    EXPECT_EQ(inner.calls.size(), 1U);
}

}  // namespace
}  // namespace kro::ui
