/*
 * Drives a Session over a RecordingRunner and checks its ChangeSet: how selecting and withdrawing
 * cards keys entries by action, how apply and undo move entries between the pending and applied
 * lists and which commands they run, and how failures are told one by one and then reported once
 * every command has ended. Each test either uses the fixture's runner and session or builds a
 * fresh pair per case, so earlier cases leave no state behind.
 */
#include <gtest/gtest.h>

#include <optional>

#include "changes/change_set.h"
#include "changes/session.h"
#include "changes/tweak_table.h"
#include "recording_runner.h"
#include "session_testing.h"

namespace kro {
namespace {

using test::RecordingRunner;
using test::Reports;

// The change set's moves, with the commands the session runs for them.
class ChangeSetTest : public testing::Test {
  protected:
    // Declared before session, so the runner exists when the session is built on it.
    RecordingRunner runner;
    Session session{runner};
    const ChangeSet& set = session.changes();

    static ActionRef act(std::string_view name) { return find_action(name); }
    static std::string on_cmd(std::string_view name) {
        // This is the exact command line the session runs to switch an action on; the action is
        // assumed to have an invocation.
        return invocation(*act(name), true)->command;
    }
    static std::string off_cmd(std::string_view name) {
        return invocation(*act(name), false)->command;
    }

    // What a card's click handler does.
    void click(ActionRef func, std::string_view title, bool on) {
        session.switch_card(func, std::string(title), on);
    }

    std::vector<std::string> pending_titles() const {
        std::vector<std::string> out;
        for (const auto& e : set.pending_changes()) out.push_back(e.desc);
        return out;
    }
};

// The card's state follows its pending entry: on adds one entry, off removes it, and an action
// never seen reads as off.
TEST_F(ChangeSetTest, SwitchingOnThenOffLeavesNothingPendingAndTheCardOff) {
    click(act("disable_location"), "Konumu Kapat", true);
    ASSERT_EQ(set.pending_count(), 1u);
    EXPECT_EQ(set.pending_changes()[0],
              (ChangeEntry{act("disable_location"), true, "Konumu Kapat"}));
    EXPECT_TRUE(set.remembered_state("disable_location"));
    click(act("disable_location"), "Konumu Kapat", false);
    EXPECT_EQ(set.pending_count(), 0u);
    EXPECT_FALSE(set.remembered_state("disable_location"));
    EXPECT_FALSE(set.remembered_state("never_seen"));
}

TEST_F(ChangeSetTest, SelectingAKeyThatIsAlreadyPendingAddsNothing) {
    // Same card twice, the same card under the other language, and the other
    // card of the same action: one pending entry in every case.
    struct Case {
        const char* name;
        std::string_view first, second;
        std::string_view action;
    };
    const Case cases[] = {
        {"same title", "Konumu Kapat", "Konumu Kapat", "disable_location"},
        {"other language", "Konumu Kapat", "Disable Location", "disable_location"},
        {"other telemetry card", "Telemetry", "Telemetriyi Kapat", "disable_telemetry"},
    };
    // A fresh session per case keeps the first case's entry from counting in the next.
    for (const Case& c : cases) {
        RecordingRunner r;
        Session ss{r};
        const ChangeSet& s = ss.changes();
        ss.select_change(act(c.action), c.first);
        ss.select_change(act(c.action), c.second);
        ASSERT_EQ(s.pending_count(), 1u) << c.name;
        // The first title is kept; a later selection of the same action does not rename its entry.
        EXPECT_EQ(s.pending_changes()[0].desc, c.first) << c.name;
    }
}

TEST_F(ChangeSetTest, WithdrawingRemovesTheKeysEntryWhateverItsTitle) {
    struct Case {
        const char* name;
        std::string_view selected_as, withdrawn_as;
        std::string_view action;
    };
    const Case cases[] = {
        {"same title", "Konumu Kapat", "Konumu Kapat", "disable_location"},
        {"after a language switch", "Konumu Kapat", "Disable Location", "disable_location"},
        {"from the other telemetry card", "Telemetry", "Telemetriyi Kapat", "disable_telemetry"},
    };
    for (const Case& c : cases) {
        RecordingRunner r;
        Session ss{r};
        const ChangeSet& s = ss.changes();
        ss.select_change(act("disable_feedback"), "Geri Bildirimi Kapat");
        ss.select_change(act(c.action), c.selected_as);
        ss.select_change(act("disable_qos"), "QoS'u Kapat");
        ss.withdraw_change(act(c.action), c.withdrawn_as);
        // Withdrawal removes only the middle entry, and the two around it keep their selection
        // order.
        ASSERT_EQ(s.pending_count(), 2u) << c.name;
        EXPECT_EQ(s.pending_changes()[0].desc, "Geri Bildirimi Kapat") << c.name;
        EXPECT_EQ(s.pending_changes()[1].desc, "QoS'u Kapat") << c.name;
        // Applying now carries out nothing the user switched off.
        ss.do_apply();
        for (const auto& e : s.applied_changes()) EXPECT_NE(e.func, act(c.action)) << c.name;
    }
}

TEST_F(ChangeSetTest, WithdrawingWhatIsNotPendingDoesNothing) {
    session.select_change(act("disable_qos"), "QoS'u Kapat");
    session.withdraw_change(act("disable_location"), "Konumu Kapat");
    // A null action matches nothing pending, not even a title-only entry.
    session.withdraw_change(nullptr, "Konumu Kapat");
    EXPECT_EQ(pending_titles(), std::vector<std::string>{"QoS'u Kapat"});
}

TEST_F(ChangeSetTest, ApplyRunsInSelectionOrderAndMovesTheEntries) {
    click(act("disable_qos"), "QoS'u Kapat", true);
    click(act("disable_location"), "Konumu Kapat", true);
    click(act("clean_prefetch"), "Prefetch Temizle", true);
    session.do_apply();
    // Commands run in the order the cards were selected, one per entry.
    EXPECT_EQ(runner.commands(), (std::vector{on_cmd("disable_qos"), on_cmd("disable_location"),
                                              on_cmd("clean_prefetch")}));
    EXPECT_EQ(set.pending_count(), 0u);
    ASSERT_EQ(set.applied_count(), 3u);
    EXPECT_EQ(set.applied_changes()[2].desc, "Prefetch Temizle");
    // Applied cards stay on.
    EXPECT_TRUE(set.remembered_state("disable_qos"));
    EXPECT_TRUE(set.remembered_state("clean_prefetch"));
}

// Undo runs the off commands in the order the changes were applied, not in reverse.
TEST_F(ChangeSetTest, UndoRevertsInApplicationOrderAndSwitchesTheCardsOff) {
    click(act("disable_qos"), "QoS'u Kapat", true);
    click(act("disable_location"), "Konumu Kapat", true);
    click(act("clean_prefetch"), "Prefetch Temizle", true);
    session.do_apply();
    runner.calls.clear();
    session.do_undo();
    // clean_prefetch is one-shot: its revert starts nothing.
    EXPECT_EQ(runner.commands(),
              (std::vector{off_cmd("disable_qos"), off_cmd("disable_location")}));
    EXPECT_EQ(set.applied_count(), 0u);
    EXPECT_FALSE(set.remembered_state("disable_qos"));
    EXPECT_FALSE(set.remembered_state("disable_location"));
    EXPECT_FALSE(set.remembered_state("clean_prefetch"));
}

TEST_F(ChangeSetTest, AReappliedChangeIsAppliedTwiceAndRevertedOnce) {
    click(act("disable_location"), "Konumu Kapat", true);
    session.do_apply();
    // Off leaves the applied change alone; on again queues a fresh entry.
    click(act("disable_location"), "Konumu Kapat", false);
    EXPECT_EQ(set.pending_count(), 0u);
    EXPECT_EQ(set.applied_count(), 1u);
    click(act("disable_location"), "Konumu Kapat", true);
    session.do_apply();
    // Applying again adds a second applied entry instead of merging it with the first.
    EXPECT_EQ(set.applied_count(), 2u);
    runner.calls.clear();
    // Both entries stand for one revert: running it twice would only race.
    session.do_undo();
    EXPECT_EQ(runner.commands(), std::vector{off_cmd("disable_location")});
    EXPECT_EQ(set.applied_count(), 0u);
}

// Undo clears only the applied list; a change queued again after its apply stays pending and keeps
// its card on.
TEST_F(ChangeSetTest, UndoLeavesPendingEntriesAndKeepsTheirCardsOn) {
    click(act("disable_location"), "Konumu Kapat", true);
    click(act("disable_qos"), "QoS'u Kapat", true);
    session.do_apply();
    click(act("disable_location"), "Konumu Kapat", false);
    click(act("disable_location"), "Konumu Kapat", true);  // pending again while applied
    session.do_undo();
    EXPECT_EQ(pending_titles(), std::vector<std::string>{"Konumu Kapat"});
    EXPECT_TRUE(set.remembered_state("disable_location"))
        << "its pending change will still be applied";
    EXPECT_FALSE(set.remembered_state("disable_qos"));
}

// An entry with no action is keyed by its title: it is counted and moved like any other, but runs
// no command in either direction.
TEST_F(ChangeSetTest, AnEntryWithoutAnActionIsCountedMovedAndClearedByTitle) {
    click(nullptr, "Custom", true);
    EXPECT_TRUE(set.remembered_state("Custom"));
    session.do_apply();
    EXPECT_EQ(set.applied_count(), 1u);
    session.do_undo();
    EXPECT_TRUE(runner.calls.empty());
    EXPECT_EQ(set.applied_count(), 0u);
    EXPECT_FALSE(set.remembered_state("Custom"));
}

TEST_F(ChangeSetTest, EmptyOperationsDoNothingButStillReport) {
    // Each empty report adds 1 and a non-empty one adds 100, so a total of 2 proves exactly two
    // empty reports.
    int reports = 0;
    const Reports hear(session,
                       [&](std::vector<FailedChange> f) { reports += f.empty() ? 1 : 100; });
    session.do_apply();
    session.do_undo();
    EXPECT_TRUE(runner.calls.empty());
    EXPECT_EQ(reports, 2);
}

TEST_F(ChangeSetTest, ACommandThatCannotStartIsAFailureAndTheRestStillRuns) {
    // Apply and undo alike: the operation is queued whole, the lists move,
    // and the command that could not start is told like any failed one.
    struct Case {
        const char* name;
        bool undo;
    };
    // Apply and undo cases share one body; undo first applies all three, so there is something to
    // revert.
    for (const Case c : {Case{"apply", false}, Case{"undo", true}}) {
        RecordingRunner r;
        Session ss{r};
        const ChangeSet& s = ss.changes();
        ss.select_change(act("disable_qos"), "QoS'u Kapat");
        ss.select_change(act("disable_location"), "Konumu Kapat");
        ss.select_change(act("disable_cortana"), "Cortana'yı Kapat");
        if (c.undo) ss.do_apply();
        r.calls.clear();
        r.fail_to_start.insert(c.undo ? off_cmd("disable_location") : on_cmd("disable_location"));
        std::vector<std::string> told;
        std::optional<std::vector<FailedChange>> report;
        const auto hear = [&](std::vector<FailedChange> f) { report = std::move(f); };
        const auto tell = [&](FailedChange f) { told.push_back(f.entry.desc); };
        const Reports reports(ss, hear, tell);
        EXPECT_NO_THROW(c.undo ? ss.do_undo() : ss.do_apply()) << c.name;
        // Three entries but two recorded commands: the one that could not start is not counted
        // among the commands that ran.
        EXPECT_EQ(r.commands().size(), 2u) << c.name;
        EXPECT_EQ(told, std::vector<std::string>{"Konumu Kapat"}) << c.name;
        ASSERT_TRUE(report) << c.name;
        ASSERT_EQ(report->size(), 1u) << c.name;
        EXPECT_EQ((*report)[0].outcome, Outcome::not_started()) << c.name;
        // The lists move as they would on success: apply leaves three applied, and undo leaves
        // none.
        EXPECT_EQ(s.applied_count(), c.undo ? 0u : 3u) << c.name;
        EXPECT_EQ(s.pending_count(), 0u) << c.name;
    }
}

TEST_F(ChangeSetTest, ReportsFailedChangesInOrderOnceEveryCommandHasEnded) {
    click(act("disable_cortana"), "Cortana'yı Kapat", true);
    click(act("disable_location"), "Konumu Kapat", true);
    click(act("disable_qos"), "QoS'u Kapat", true);
    click(act("create_restore_point"), "Sistem Geri Yükleme", true);
    click(act("run_sfc_scan"), "SFC Tarama", true);
    click(act("check_disk"), "Disk Kontrol", true);
    runner.hold = true;
    // Commands containing HKLM exit with status 1, sfc /scannow exits with 2, and all others
    // succeed.
    runner.exit_status = [](const std::string& cmd) {
        if (cmd.find("HKLM") != std::string::npos) return 1;
        return cmd == "sfc /scannow" ? 2 : 0;
    };
    runner.fail_to_start.insert(on_cmd("create_restore_point"));

    std::optional<std::vector<FailedChange>> report;
    const Reports hear(session, [&](std::vector<FailedChange> f) { report = std::move(f); });
    session.do_apply();
    // Held commands have not ended, so the final report must not have been delivered yet.
    EXPECT_FALSE(report) << "commands are still running";
    // End each phase's commands in reverse order.
    while (!runner.held.empty()) {
        // Releasing a phase can start the next phase's commands, so the loop repeats until nothing
        // is held.
        std::reverse(runner.held.begin(), runner.held.end());
        runner.release_all();
    }
    // The report lists failures in selection order, though the commands ended in reverse; Konumu
    // Kapat and Disk Kontrol succeeded and are absent.
    ASSERT_TRUE(report);
    ASSERT_EQ(report->size(), 4u);
    EXPECT_EQ((*report)[0].entry.desc, "Cortana'yı Kapat");
    EXPECT_EQ((*report)[0].outcome, Outcome::exited(1));
    EXPECT_EQ((*report)[1].entry.desc, "QoS'u Kapat");
    // The restore point could not start; the operation went on without it.
    EXPECT_EQ((*report)[2].entry.desc, "Sistem Geri Yükleme");
    EXPECT_FALSE((*report)[2].outcome.started);
    EXPECT_EQ((*report)[3].entry.desc, "SFC Tarama");
    EXPECT_EQ((*report)[3].outcome, Outcome::exited(2));
    // All six entries move to applied, failures included.
    EXPECT_EQ(set.applied_count(), 6u);
}

TEST_F(ChangeSetTest, TellsEachFailureAsSoonAsItIsKnown) {
    click(act("disable_cortana"), "Cortana'yı Kapat", true);
    click(act("disable_location"), "Konumu Kapat", true);
    click(act("create_restore_point"), "Sistem Geri Yükleme", true);
    click(act("disable_remote_assistance"), "Uzak Yardımı Kapat", true);
    runner.hold = true;
    runner.exit_status = [](const std::string& cmd) {
        return cmd.find("HKLM") != std::string::npos ? 1 : 0;
    };
    runner.fail_to_start.insert(on_cmd("create_restore_point"));
    std::vector<std::string> told;
    bool finished = false;
    const Reports hear(
        session, [&](auto) { finished = true; },
        [&](FailedChange f) { told.push_back(f.entry.desc); });
    // The tell callback fires for each failure as it is learned, and the hear callback fires once,
    // at the end.
    session.do_apply();
    // The restore point runs first and alone; its failure to start is told
    // at once, and the rest of the operation still runs.
    EXPECT_EQ(told, std::vector<std::string>{"Sistem Geri Yükleme"});
    // The last command ends first; its failure is told at once.
    runner.release(runner.held.size() - 1);
    EXPECT_EQ(told, (std::vector<std::string>{"Sistem Geri Yükleme", "Uzak Yardımı Kapat"}));
    // The final report waits for every held command, not just for the failures known so far.
    EXPECT_FALSE(finished);
    runner.release_all();
    EXPECT_EQ(told, (std::vector<std::string>{"Sistem Geri Yükleme", "Uzak Yardımı Kapat",
                                              "Cortana'yı Kapat"}));
    // Konumu Kapat exited 0, so only three failures are told, and the report arrives after the
    // last release.
    EXPECT_TRUE(finished);
}

TEST_F(ChangeSetTest, ReportsNothingFailedWhenEveryCommandSucceeded) {
    click(act("disable_location"), "Konumu Kapat", true);
    click(act("disable_telemetry"), "Telemetry", true);
    session.do_apply();
    std::optional<std::vector<FailedChange>> report;
    const Reports hear(session, [&](std::vector<FailedChange> f) { report = std::move(f); });
    session.do_undo();
    ASSERT_TRUE(report);
    // A successful undo still reports, with an empty list rather than no report.
    EXPECT_TRUE(report->empty());
}

}  // namespace
}  // namespace kro
