/*
 * Drives ExecutionQueue with a RecordingRunner that keeps each started command running until the
 * test releases it, and a ManualDeadlines clock that moves only when the test advances it. Each
 * assertion therefore sees the queue between command ends. Tests enqueue operations built from
 * named actions, then check the commands the runner saw, the QueueCounts the queue reports and the
 * callbacks it fired. Together they fix the phase order: guard alone, then settings, then cleanup,
 * then repairs one by one. They also cover how an operation waits for every command of the one
 * before it, overdue commands, stop, held guard questions and the first step that runs on its own
 * thread before any command.
 */
#include "changes/execution_queue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "changes/tweak_table.h"
#include "manual_deadlines.h"
#include "recording_runner.h"

namespace kro {
namespace {

using test::ManualDeadlines;
using test::RecordingRunner;

// Builds an entry whose flag is true and whose title is the action name unless one is given, so
// tests can tell two entries of one action apart by title.
ChangeEntry entry(std::string_view action, std::string title = {}) {
    return {find_action(action), true, title.empty() ? std::string(action) : std::move(title)};
}

// The command text the runner records when the action is switched on; tests compare
// runner.commands() against it.
std::string on_cmd(std::string_view name) {
    return invocation(*find_action(name), true)->command;
}
// The same for switching the action off, which is what an operation enqueued with true runs.
std::string off_cmd(std::string_view name) {
    return invocation(*find_action(name), false)->command;
}

class ExecutionQueueTest : public testing::Test {
  protected:
    // Declared before queue, so both runner and deadlines exist before the queue is built from
    // them.
    RecordingRunner runner;
    ManualDeadlines deadlines;
    ExecutionQueue queue{runner, deadlines};

    // With hold set, every started command stays running until release, release_all or
    // release_until_idle ends it, so tests can look at the queue mid-run.
    void SetUp() override { runner.hold = true; }

    // Ends every command that runs now, in the order they started.
    void end_running() { runner.release_all(); }
};

TEST_F(ExecutionQueueTest, RunsTheGuardAloneThenSettingsThenCleanupThenRepairsOneByOne) {
    // Chosen in an order that puts every phase out of place.
    queue.enqueue({entry("run_sfc_scan"), entry("clean_temp_files"), entry("disable_location"),
                   entry("check_disk"), entry("create_restore_point"), entry("clear_cache"),
                   entry("disable_cortana")},
                  false);
    // One inner list per step, holding the commands started together: the restore point alone,
    // both settings in enqueue order, both cleanups, then each repair on its own.
    const std::vector<std::vector<std::string>> expected_steps = {
        {on_cmd("create_restore_point")},
        {on_cmd("disable_location"), on_cmd("disable_cortana")},
        {on_cmd("clean_temp_files"), on_cmd("clear_cache")},
        {on_cmd("run_sfc_scan")},
        {on_cmd("check_disk")},
    };
    std::size_t seen = 0;
    for (const auto& step : expected_steps) {
        const std::vector<std::string> all = runner.commands();
        // The total started so far must equal the earlier steps plus this one; more would mean a
        // later step started before this one's commands ended.
        ASSERT_EQ(all.size(), seen + step.size()) << "before " << step.front();
        EXPECT_EQ(std::vector(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end()), step);
        // running counts the commands of the current step, for example 2 while both settings run.
        EXPECT_EQ(queue.counts().running, step.size()) << step.front();
        seen = all.size();
        end_running();
    }
    // Once the last repair ends nothing runs or waits, so every count is back to its default.
    EXPECT_EQ(queue.counts(), QueueCounts{});
}

TEST_F(ExecutionQueueTest, AGuardThatFailsIsToldAtOnceAndTheRestStillRuns) {
    // Only the guard's command exits nonzero; every other command succeeds.
    runner.exit_status = [](const std::string& cmd) {
        return cmd == on_cmd("create_restore_point") ? 1 : 0;
    };
    std::vector<std::string> told;
    // No guard_failed callback is given here, so the failed guard raises no held question and the
    // settings entry still runs.
    queue.enqueue({entry("disable_location"), entry("create_restore_point")}, false,
                  {.each_failure = [&](FailedChange f) { told.push_back(f.entry.desc); }});
    EXPECT_EQ(runner.commands(), std::vector{on_cmd("create_restore_point")});
    end_running();
    // The guard's failure reaches each_failure as soon as its command ends, before
    // disable_location is started.
    EXPECT_EQ(told, std::vector<std::string>{"create_restore_point"});
    EXPECT_EQ(runner.commands().back(), on_cmd("disable_location"));
}

TEST_F(ExecutionQueueTest, ALaterOperationWaitsForEveryCommandOfTheEarlierOne) {
    std::vector<std::string> reports;
    // The first operation applies; the second, enqueued with true, undoes the same two entries
    // with off commands.
    queue.enqueue({entry("disable_location"), entry("disable_cortana")}, false,
                  {.report = [&](auto) { reports.push_back("apply"); }});
    queue.enqueue({entry("disable_location"), entry("disable_cortana")}, true,
                  {.report = [&](auto) { reports.push_back("undo"); }});
    // Two apply commands are running, and the two undo entries wait behind them.
    EXPECT_EQ(queue.counts(), (QueueCounts{2, 2}));
    // release takes an index into the commands still held, so 1 ends disable_cortana and 0 then
    // ends disable_location.
    runner.release(1);  // one command of the apply ends; the other still runs
    EXPECT_EQ(runner.calls.size(), 2u) << "no revert starts while an apply command runs";
    runner.release(0);
    // The apply report fires once both of its commands have ended, and before any undo command has
    // ended.
    EXPECT_EQ(reports, std::vector<std::string>{"apply"});
    EXPECT_EQ(runner.commands(),
              (std::vector{on_cmd("disable_location"), on_cmd("disable_cortana"),
                           off_cmd("disable_location"), off_cmd("disable_cortana")}));
    end_running();
    EXPECT_EQ(reports, (std::vector<std::string>{"apply", "undo"}));
}

TEST_F(ExecutionQueueTest, OneCommandPerActionAndItsFailureListsEveryEntry) {
    // Every command exits with status 5, so every entry fails.
    runner.exit_status = [](const std::string&) { return 5; };
    std::optional<std::vector<FailedChange>> report;
    std::vector<std::string> told;
    // Two cards of one action, and one entry applied twice.
    queue.enqueue({entry("disable_telemetry", "Telemetry"), entry("disable_qos", "QoS"),
                   entry("disable_telemetry", "Telemetriyi Kapat"), entry("disable_qos", "QoS")},
                  true,
                  {.each_failure = [&](FailedChange f) { told.push_back(f.entry.desc); },
                   .report = [&](std::vector<FailedChange> f) { report = std::move(f); }});
    // Four entries share two actions, yet only one off command per action starts.
    EXPECT_EQ(runner.commands(),
              (std::vector{off_cmd("disable_telemetry"), off_cmd("disable_qos")}));
    end_running();
    ASSERT_TRUE(report);
    std::vector<std::string> listed;
    for (const FailedChange& f : *report) {
        listed.push_back(f.entry.desc);
        EXPECT_EQ(f.outcome, Outcome::exited(5));
    }
    // Each entry sharing a failed command is listed in enqueue order, duplicates included, all
    // with the same exit outcome.
    EXPECT_EQ(listed, (std::vector<std::string>{"Telemetry", "QoS", "Telemetriyi Kapat", "QoS"}));
    EXPECT_EQ(told.size(), 4u);
}

// Past its deadline a command is shown as overdue and still holds the gate:
// nothing of a later phase or operation starts until its process ends.
TEST_F(ExecutionQueueTest, ACommandPastItsDeadlineHoldsEverythingAfterItUntilItEnds) {
    using std::chrono::milliseconds;
    // first belongs to an earlier phase than next; limit is the deadline for first's kind of
    // command, COMMAND_TIMEOUT for the guard and settings and REPAIR_TIMEOUT for repairs.
    struct Case {
        const char* first;
        const char* next;  // of a later phase
        milliseconds limit;
    };
    // The last two cases pair two repairs, which also run one at a time.
    for (const Case c : {Case{"create_restore_point", "disable_location", COMMAND_TIMEOUT},
                         Case{"disable_location", "clean_temp_files", COMMAND_TIMEOUT},
                         Case{"run_dism_repair", "run_sfc_scan", REPAIR_TIMEOUT},
                         Case{"fix_windows_update", "run_dism_repair", REPAIR_TIMEOUT},
                         Case{"check_disk", "reset_network", REPAIR_TIMEOUT}}) {
        RecordingRunner never_ends;
        never_ends.hold = true;
        ManualDeadlines clock;
        ExecutionQueue q{never_ends, clock};
        std::optional<std::vector<FailedChange>> report;
        // next is listed before first, so the start order comes from phases and not from list
        // order; the second enqueue shows that a later operation is held too.
        q.enqueue({entry(c.next), entry(c.first)}, false,
                  {.report = [&](std::vector<FailedChange> f) { report = std::move(f); }});
        q.enqueue({entry("disable_cortana")}, false);
        ASSERT_EQ(never_ends.commands(), std::vector{on_cmd(c.first)}) << c.first;
        // One millisecond short of the limit nothing is overdue: one command runs and two entries
        // wait.
        clock.advance(c.limit - milliseconds(1));
        EXPECT_EQ(q.counts(), (QueueCounts{1, 2})) << c.first;
        clock.advance(milliseconds(1));
        // At the limit the counts name the command and how long it has run.
        EXPECT_EQ(q.counts(), (QueueCounts{1, 2, OverdueCommand{c.first, c.limit}})) << c.first;
        // Hours later it still runs, and still nothing else starts.
        for (int i = 0; i < 12; ++i) clock.advance(OVERDUE_REMINDER);
        // The overdue time follows the clock: after 12 reminders it reads limit plus 12 times
        // OVERDUE_REMINDER.
        EXPECT_EQ(q.counts(),
                  (QueueCounts{1, 2, OverdueCommand{c.first, c.limit + OVERDUE_REMINDER * 12}}))
            << c.first;
        EXPECT_EQ(never_ends.calls.size(), 1u) << c.first;
        // Being overdue is not a failure and sends no report while the process still runs.
        EXPECT_FALSE(report) << c.first;
        // Its process ends at last, well: the next starts, and nothing failed.
        never_ends.release(0);
        EXPECT_EQ(never_ends.commands(), (std::vector{on_cmd(c.first), on_cmd(c.next)})) << c.first;
        // first has ended, so next runs and only disable_cortana of the second operation waits.
        EXPECT_EQ(q.counts(), (QueueCounts{1, 1})) << c.first;
        never_ends.release(0);
        ASSERT_TRUE(report) << c.first;
        // Both commands exited with 0, so the report comes with an empty failure list.
        EXPECT_TRUE(report->empty()) << c.first;
        EXPECT_EQ(never_ends.commands().back(), on_cmd("disable_cortana")) << c.first;
    }
}

// The commands started together with an overdue one are not held by it.
TEST_F(ExecutionQueueTest, AnOverdueCommandLetsItsOwnPhaseEndButNoLaterOne) {
    std::vector<std::string> failed;
    // Only disable_location fails, with status 4.
    runner.exit_status = [](const std::string& cmd) {
        return cmd == on_cmd("disable_location") ? 4 : 0;
    };
    queue.enqueue({entry("disable_location"), entry("disable_cortana"), entry("clear_cache")},
                  false, {.each_failure = [&](FailedChange f) { failed.push_back(f.entry.desc); }});
    // At COMMAND_TIMEOUT both settings commands reach their deadline.
    deadlines.advance(COMMAND_TIMEOUT);
    runner.release(1);  // disable_cortana ends
    // disable_cortana has ended, disable_location still runs overdue, and clear_cache waits.
    EXPECT_EQ(queue.counts(),
              (QueueCounts{1, 1, OverdueCommand{"disable_location", COMMAND_TIMEOUT}}));
    // Cleanup stays held while the overdue settings command runs.
    EXPECT_EQ(runner.calls.size(), 2u);
    // The overdue command's own end decides its outcome.
    runner.release(0);
    // The late command's own exit status decides its outcome: 4 makes it a failure.
    EXPECT_EQ(failed, std::vector<std::string>{"disable_location"});
    EXPECT_EQ(runner.commands().back(), on_cmd("clear_cache"));
    // clear_cache now runs, and nothing else waits.
    EXPECT_EQ(queue.counts(), (QueueCounts{1, 0}));
}

TEST_F(ExecutionQueueTest, ACommandThatCannotStartFailsItsEntriesAlone) {
    // The sfc command cannot be started at all.
    runner.fail_to_start.insert(on_cmd("run_sfc_scan"));
    std::optional<std::vector<FailedChange>> report;
    queue.enqueue({entry("run_sfc_scan"), entry("check_disk")}, false,
                  {.report = [&](std::vector<FailedChange> f) { report = std::move(f); }});
    // The next repair starts at once, since the failed start left nothing running.
    EXPECT_EQ(runner.commands(), std::vector{on_cmd("check_disk")});
    end_running();
    ASSERT_TRUE(report);
    ASSERT_EQ(report->size(), 1u);
    // Only the sfc entry is reported, with a not_started outcome and no exit status.
    EXPECT_EQ((*report)[0].outcome, Outcome::not_started());
}

TEST_F(ExecutionQueueTest, StopStartsNothingMoreAndHandsBackWhatNeverStarted) {
    std::vector<QueueCounts> counts;
    // Each change of the counts is pushed to this hook, so counts records their whole history.
    queue.set_count_report([&](QueueCounts c) { counts.push_back(c); });
    bool reported = false;
    queue.enqueue({entry("disable_location"), entry("clean_temp_files"), entry("disable_cortana"),
                   entry("increase_mtu")},
                  false, {.report = [&](auto) { reported = true; }});
    // A second operation, enqueued with true, waits behind the first.
    queue.enqueue({entry("disable_qos", "QoS")}, true);
    EXPECT_EQ(queue.counts(), (QueueCounts{2, 2}));

    // stop hands back the entries that never started, in queue order, each with the undo flag it
    // was enqueued with; the running settings commands are not in the list.
    const std::vector<DroppedChange> dropped = queue.stop();
    EXPECT_EQ(dropped, (std::vector<DroppedChange>{{entry("clean_temp_files"), false},
                                                   {entry("disable_qos", "QoS"), true}}));
    EXPECT_TRUE(queue.stopped());
    // The two running commands are still counted; nothing waits any more.
    EXPECT_EQ(queue.counts(), (QueueCounts{2, 0}));
    // What runs goes on and is still counted until it ends; nothing follows it.
    end_running();
    // Ending the running commands starts nothing after them.
    EXPECT_EQ(runner.calls.size(), 2u);
    EXPECT_EQ(queue.counts(), QueueCounts{});
    // The stopped operation never reports.
    EXPECT_FALSE(reported);
    queue.enqueue({entry("disable_qos")}, false);
    // After stop, a new enqueue starts nothing.
    EXPECT_EQ(runner.calls.size(), 2u);
    EXPECT_EQ(counts, (std::vector<QueueCounts>{{0, 0}, {2, 1}, {2, 2}, {2, 0}, {1, 0}, {0, 0}}));
}

// The first step runs on a thread of its own, and no command starts before it
// has ended, whether it fails or not.
TEST_F(ExecutionQueueTest, TheFirstStepRunsOffTheCallingThreadBeforeAnyCommand) {
    for (const bool fails : {false, true}) {
        // This runner does not hold, so the command is not kept running after it starts.
        RecordingRunner r;
        ManualDeadlines clock;
        ExecutionQueue q{r, clock};
        std::mutex m;
        std::condition_variable changed;
        QueueCounts last;
        std::optional<std::string> failure;
        // The hook may be called from the first step's thread, so it writes under the mutex and
        // wakes the waiting test.
        q.set_count_report([&](QueueCounts c) {
            const std::lock_guard lock(m);
            last = c;
            changed.notify_all();
        });
        // The step blocks on this gate, so the test can check the queue while the step is still
        // running.
        std::promise<void> gate;
        std::shared_future<void> open = gate.get_future().share();
        std::promise<std::thread::id> ran_on;
        q.enqueue({entry("disable_location")}, false,
                  {.first_step =
                       [&, open] {
                           ran_on.set_value(std::this_thread::get_id());
                           open.wait();
                           if (fails) throw std::runtime_error("disk full");
                       },
                   .first_step_failed =
                       [&](std::string what) {
                           const std::lock_guard lock(m);
                           failure = std::move(what);
                       },
                   .report = {}});
        // Waits until the step has begun, then checks it did not run on the enqueuing thread.
        EXPECT_NE(ran_on.get_future().get(), std::this_thread::get_id());
        {
            const std::lock_guard lock(m);
            // While the step runs no command has started: none running and one entry waiting.
            EXPECT_EQ(last, (QueueCounts{0, 1})) << "nothing starts while the first step runs";
        }
        gate.set_value();
        std::unique_lock lock(m);
        // The queue finishes on another thread, so the test waits, for at most 10 seconds, until
        // it reports empty counts.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10),
                                     [&] { return last == QueueCounts{}; }));
        EXPECT_EQ(r.commands(), std::vector{on_cmd("disable_location")});
        // The exception's message reaches first_step_failed; even so, the command ran.
        EXPECT_EQ(failure, fails ? std::optional<std::string>("disk full") : std::nullopt);
    }
}

// Set when the last copy of what holds it goes: the first step's thread
// drops its copy only once it has handed the step's end back to the queue,
// and whatever that end lets start has been started by then.
struct LastCopyGone {
    // Set by the destructor, so its future becomes ready only when the last shared_ptr to this
    // object is gone.
    std::promise<void> gone;
    LastCopyGone() = default;
    // Copying is deleted, so copies of the step lambda share this one object through shared_ptr.
    LastCopyGone(const LastCopyGone&) = delete;
    LastCopyGone& operator=(const LastCopyGone&) = delete;
    ~LastCopyGone() { gone.set_value(); }
};

TEST_F(ExecutionQueueTest, StopWhileTheFirstStepRunsDropsTheWholeOperation) {
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::promise<void> entered;
    // The step lambda holds a copy of witness, so step_done shows when every copy of the step has
    // been destroyed.
    auto witness = std::make_shared<LastCopyGone>();
    std::future<void> step_done = witness->gone.get_future();
    queue.enqueue({entry("disable_location"), entry("clean_temp_files")}, false,
                  {.first_step = [&entered, open, witness] {
                      entered.set_value();
                      open.wait();
                  }});
    // After this reset, only the queue's copies of the step keep the witness alive.
    witness.reset();
    entered.get_future().wait();
    // Stopping while the step runs hands back both entries of the operation.
    EXPECT_EQ(queue.stop().size(), 2u);
    gate.set_value();
    ASSERT_EQ(step_done.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the first step was never let go";
    // No command starts after the step ends.
    EXPECT_TRUE(runner.calls.empty());
}

// The repairs mend what the next one needs: the update cache, then DISM's
// store, then SFC from that store, then the disk mark; the network reset,
// which drops the connection, comes after all of them.
TEST_F(ExecutionQueueTest, RepairsRunInTheirFixedOrderAndTheNetworkResetLast) {
    // Listed out of order on purpose; the queue itself puts the settings entry first.
    queue.enqueue(
        {entry("reset_network"), entry("check_disk"), entry("run_sfc_scan"),
         entry("run_dism_repair"), entry("disable_location"), entry("fix_windows_update")},
        false);
    const std::vector<std::string> expected = {
        on_cmd("disable_location"), on_cmd("fix_windows_update"), on_cmd("run_dism_repair"),
        on_cmd("run_sfc_scan"),     on_cmd("check_disk"),         on_cmd("reset_network")};
    for (std::size_t step = 1; step <= expected.size(); ++step) {
        ASSERT_EQ(runner.calls.size(), step);
        // Each step has exactly one command running, so no two of these commands ever overlap.
        EXPECT_EQ(queue.counts().running, 1u) << expected[step - 1];
        end_running();
    }
    EXPECT_EQ(runner.commands(), expected);
}

// Asked, a failed guard holds its operation until the question is answered;
// "drop" hands back the rest, which never starts, and the queue goes on.
TEST_F(ExecutionQueueTest, AFailedGuardHoldsTheOperationUntilAnswered) {
    // Both ways a guard can fail, a nonzero exit or a failed start, are tried with both answers.
    for (const bool cannot_start : {false, true}) {
        for (const GuardAnswer answer : {GuardAnswer::go_on, GuardAnswer::drop_rest}) {
            RecordingRunner r;
            r.hold = true;
            ManualDeadlines clock;
            ExecutionQueue q{r, clock};
            if (cannot_start) {
                r.fail_to_start.insert(on_cmd("create_restore_point"));
            } else {
                r.exit_status = [](const std::string& cmd) {
                    return cmd == on_cmd("create_restore_point") ? 1 : 0;
                };
            }
            std::vector<GuardFailure> asked;
            std::optional<std::vector<FailedChange>> report;
            // With guard_failed set, a failed guard raises a question and holds the operation
            // until answer_guard is called.
            q.enqueue({entry("disable_location", "Konum"), entry("create_restore_point"),
                       entry("clean_temp_files"), entry("disable_cortana")},
                      false,
                      {.report = [&](std::vector<FailedChange> f) { report = std::move(f); },
                       .guard_failed = [&](GuardFailure f) { asked.push_back(std::move(f)); }});
            // A later undo operation, to show the queue goes on once the question is answered.
            q.enqueue({entry("disable_qos")}, true);
            // Ends the guard's command, if one was started.
            r.release_all();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].entries, std::vector{entry("create_restore_point")});
            EXPECT_FALSE(asked[0].outcome.ok());
            // Held: whatever time passes, nothing more starts.
            clock.advance(REPAIR_TIMEOUT * 3);
            r.release_all();
            // Only the guard's command has ever started, or nothing if it could not start.
            EXPECT_EQ(r.calls.size(), cannot_start ? 0u : 1u);
            EXPECT_TRUE(q.guard_question_open());
            // Three entries of the held operation and the undo entry wait.
            EXPECT_EQ(q.counts(), (QueueCounts{0, 4}));
            EXPECT_FALSE(report);

            const std::vector<DroppedChange> dropped = q.answer_guard(answer);
            EXPECT_FALSE(q.guard_question_open());
            r.release_until_idle();
            std::vector<std::string> started = r.commands();
            // Removes the failed guard's own command, so started holds only what came after the
            // answer.
            if (!cannot_start) started.erase(started.begin());
            if (answer == GuardAnswer::go_on) {
                EXPECT_TRUE(dropped.empty());
                // go_on runs the rest in phase order: settings, then cleanup, then the next
                // operation.
                EXPECT_EQ(started,
                          (std::vector{on_cmd("disable_location"), on_cmd("disable_cortana"),
                                       on_cmd("clean_temp_files"), off_cmd("disable_qos")}));
            } else {
                // drop_rest hands back the remaining entries of the held operation, each marked as
                // not an undo.
                EXPECT_EQ(dropped,
                          (std::vector<DroppedChange>{{entry("disable_location", "Konum"), false},
                                                      {entry("clean_temp_files"), false},
                                                      {entry("disable_cortana"), false}}));
                EXPECT_EQ(started, std::vector{off_cmd("disable_qos")})
                    << "the next operation goes on";
            }
            ASSERT_TRUE(report);
            ASSERT_EQ(report->size(), 1u);
            // Either way, the report lists only the guard's failure.
            EXPECT_EQ((*report)[0].entry, entry("create_restore_point"));
            EXPECT_EQ(q.counts(), QueueCounts{});
            // With no question open, a second answer drops nothing.
            EXPECT_TRUE(q.answer_guard(GuardAnswer::drop_rest).empty()) << "nothing is held";
        }
    }
}

// An in-process step's reason and counts reach whoever hears the failure.
TEST_F(ExecutionQueueTest, AnInProcessStepReportsLikeACommand) {
    // Keyed by command text: the clean_prefetch step fails with a reason, and every other step
    // succeeds with counts.
    runner.step_report = [](const std::string& what) {
        if (what == on_cmd("clean_prefetch")) return StepReport{false, "a link", {}};
        return StepReport{true, {}, {3, 4096, 1}};
    };
    std::vector<FailedChange> failed;
    queue.enqueue({entry("clean_temp_files"), entry("clean_prefetch")}, false,
                  {.each_failure = [&](FailedChange f) { failed.push_back(std::move(f)); }});
    EXPECT_EQ(runner.calls.size(), 2u);
    // Cleanup entries run in process, not as separate commands.
    EXPECT_EQ(runner.calls[0].op, "run_in_process");
    end_running();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].entry, entry("clean_prefetch"));
    // The step's reason is passed on into the failure's outcome.
    EXPECT_EQ(failed[0].outcome.reason, "a link");
    EXPECT_FALSE(failed[0].outcome.ok());
}

}  // namespace
}  // namespace kro
