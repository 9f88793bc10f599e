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

ChangeEntry entry(std::string_view action, std::string title = {}) {
    return {find_action(action), true, title.empty() ? std::string(action) : std::move(title)};
}

std::string on_cmd(std::string_view name) {
    return invocation(*find_action(name), true)->command;
}
std::string off_cmd(std::string_view name) {
    return invocation(*find_action(name), false)->command;
}

class ExecutionQueueTest : public testing::Test {
  protected:
    RecordingRunner runner;
    ManualDeadlines deadlines;
    ExecutionQueue queue{runner, deadlines};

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
        ASSERT_EQ(all.size(), seen + step.size()) << "before " << step.front();
        EXPECT_EQ(std::vector(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end()), step);
        EXPECT_EQ(queue.counts().running, step.size()) << step.front();
        seen = all.size();
        end_running();
    }
    EXPECT_EQ(queue.counts(), QueueCounts{});
}

TEST_F(ExecutionQueueTest, AGuardThatFailsIsToldAtOnceAndTheRestStillRuns) {
    runner.exit_status = [](const std::string& cmd) {
        return cmd == on_cmd("create_restore_point") ? 1 : 0;
    };
    std::vector<std::string> told;
    queue.enqueue({entry("disable_location"), entry("create_restore_point")}, false,
                  {.each_failure = [&](FailedChange f) { told.push_back(f.entry.desc); }});
    EXPECT_EQ(runner.commands(), std::vector{on_cmd("create_restore_point")});
    end_running();
    EXPECT_EQ(told, std::vector<std::string>{"create_restore_point"});
    EXPECT_EQ(runner.commands().back(), on_cmd("disable_location"));
}

TEST_F(ExecutionQueueTest, ALaterOperationWaitsForEveryCommandOfTheEarlierOne) {
    std::vector<std::string> reports;
    queue.enqueue({entry("disable_location"), entry("disable_cortana")}, false,
                  {.report = [&](auto) { reports.push_back("apply"); }});
    queue.enqueue({entry("disable_location"), entry("disable_cortana")}, true,
                  {.report = [&](auto) { reports.push_back("undo"); }});
    EXPECT_EQ(queue.counts(), (QueueCounts{2, 2}));
    runner.release(1);  // one command of the apply ends; the other still runs
    EXPECT_EQ(runner.calls.size(), 2u) << "no revert starts while an apply command runs";
    runner.release(0);
    EXPECT_EQ(reports, std::vector<std::string>{"apply"});
    EXPECT_EQ(runner.commands(),
              (std::vector{on_cmd("disable_location"), on_cmd("disable_cortana"),
                           off_cmd("disable_location"), off_cmd("disable_cortana")}));
    end_running();
    EXPECT_EQ(reports, (std::vector<std::string>{"apply", "undo"}));
}

TEST_F(ExecutionQueueTest, OneCommandPerActionAndItsFailureListsEveryEntry) {
    runner.exit_status = [](const std::string&) { return 5; };
    std::optional<std::vector<FailedChange>> report;
    std::vector<std::string> told;
    // Two cards of one action, and one entry applied twice.
    queue.enqueue({entry("disable_telemetry", "Telemetry"), entry("disable_qos", "QoS"),
                   entry("disable_telemetry", "Telemetriyi Kapat"), entry("disable_qos", "QoS")},
                  true,
                  {.each_failure = [&](FailedChange f) { told.push_back(f.entry.desc); },
                   .report = [&](std::vector<FailedChange> f) { report = std::move(f); }});
    EXPECT_EQ(runner.commands(),
              (std::vector{off_cmd("disable_telemetry"), off_cmd("disable_qos")}));
    end_running();
    ASSERT_TRUE(report);
    std::vector<std::string> listed;
    for (const FailedChange& f : *report) {
        listed.push_back(f.entry.desc);
        EXPECT_EQ(f.outcome, Outcome::exited(5));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"Telemetry", "QoS", "Telemetriyi Kapat", "QoS"}));
    EXPECT_EQ(told.size(), 4u);
}

TEST_F(ExecutionQueueTest, ACommandThatNeverEndsTimesOutAndTheQueueMovesOn) {
    struct Case {
        const char* action;
        std::chrono::milliseconds limit;
    };
    for (const Case c :
         {Case{"disable_location", COMMAND_TIMEOUT}, Case{"clean_temp_files", COMMAND_TIMEOUT},
          Case{"run_dism_repair", REPAIR_TIMEOUT}}) {
        RecordingRunner never_ends;
        never_ends.hold = true;
        ManualDeadlines clock;
        ExecutionQueue q{never_ends, clock};
        std::optional<std::vector<FailedChange>> report;
        q.enqueue({entry(c.action)}, false,
                  {.report = [&](std::vector<FailedChange> f) { report = std::move(f); }});
        q.enqueue({entry("disable_cortana")}, false);
        clock.advance(c.limit - std::chrono::milliseconds(1));
        EXPECT_FALSE(report) << c.action;
        EXPECT_EQ(never_ends.calls.size(), 1u) << c.action;
        clock.advance(std::chrono::milliseconds(1));
        ASSERT_TRUE(report) << c.action;
        ASSERT_EQ(report->size(), 1u) << c.action;
        EXPECT_EQ((*report)[0].outcome, Outcome::expired()) << c.action;
        EXPECT_EQ(never_ends.commands().back(), on_cmd("disable_cortana")) << c.action;
        // Its end, when it comes at last, changes nothing.
        never_ends.release(0);
        EXPECT_EQ(report->size(), 1u) << c.action;
        EXPECT_EQ(q.counts(), (QueueCounts{1, 0})) << c.action;
    }
}

TEST_F(ExecutionQueueTest, ACommandThatCannotStartFailsItsEntriesAlone) {
    runner.fail_to_start.insert(on_cmd("run_sfc_scan"));
    std::optional<std::vector<FailedChange>> report;
    queue.enqueue({entry("run_sfc_scan"), entry("check_disk")}, false,
                  {.report = [&](std::vector<FailedChange> f) { report = std::move(f); }});
    EXPECT_EQ(runner.commands(), std::vector{on_cmd("check_disk")});
    end_running();
    ASSERT_TRUE(report);
    ASSERT_EQ(report->size(), 1u);
    EXPECT_EQ((*report)[0].outcome, Outcome::not_started());
}

TEST_F(ExecutionQueueTest, StopStartsNothingMoreAndHandsBackWhatNeverStarted) {
    std::vector<QueueCounts> counts;
    queue.set_count_report([&](QueueCounts c) { counts.push_back(c); });
    bool reported = false;
    queue.enqueue({entry("disable_location"), entry("clean_temp_files"), entry("disable_cortana"),
                   entry("increase_mtu")},
                  false, {.report = [&](auto) { reported = true; }});
    queue.enqueue({entry("disable_qos", "QoS")}, true);
    EXPECT_EQ(queue.counts(), (QueueCounts{2, 2}));

    const std::vector<DroppedChange> dropped = queue.stop();
    EXPECT_EQ(dropped, (std::vector<DroppedChange>{{entry("clean_temp_files"), false},
                                                   {entry("disable_qos", "QoS"), true}}));
    EXPECT_TRUE(queue.stopped());
    EXPECT_EQ(queue.counts(), (QueueCounts{2, 0}));
    // What runs goes on and is still counted until it ends; nothing follows it.
    end_running();
    EXPECT_EQ(runner.calls.size(), 2u);
    EXPECT_EQ(queue.counts(), QueueCounts{});
    EXPECT_FALSE(reported);
    queue.enqueue({entry("disable_qos")}, false);
    EXPECT_EQ(runner.calls.size(), 2u);
    EXPECT_EQ(counts, (std::vector<QueueCounts>{{0, 0}, {2, 1}, {2, 2}, {2, 0}, {1, 0}, {0, 0}}));
}

// The first step runs on a thread of its own, and no command starts before it
// has ended, whether it fails or not.
TEST_F(ExecutionQueueTest, TheFirstStepRunsOffTheCallingThreadBeforeAnyCommand) {
    for (const bool fails : {false, true}) {
        RecordingRunner r;
        ManualDeadlines clock;
        ExecutionQueue q{r, clock};
        std::mutex m;
        std::condition_variable changed;
        QueueCounts last;
        std::optional<std::string> failure;
        q.set_count_report([&](QueueCounts c) {
            const std::lock_guard lock(m);
            last = c;
            changed.notify_all();
        });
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
        EXPECT_NE(ran_on.get_future().get(), std::this_thread::get_id());
        {
            const std::lock_guard lock(m);
            EXPECT_EQ(last, (QueueCounts{0, 1})) << "nothing starts while the first step runs";
        }
        gate.set_value();
        std::unique_lock lock(m);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10),
                                     [&] { return last == QueueCounts{}; }));
        EXPECT_EQ(r.commands(), std::vector{on_cmd("disable_location")});
        EXPECT_EQ(failure, fails ? std::optional<std::string>("disk full") : std::nullopt);
    }
}

// Set when the last copy of what holds it goes: the first step's thread
// drops its copy only once it has handed the step's end back to the queue,
// and whatever that end lets start has been started by then.
struct LastCopyGone {
    std::promise<void> gone;
    LastCopyGone() = default;
    LastCopyGone(const LastCopyGone&) = delete;
    LastCopyGone& operator=(const LastCopyGone&) = delete;
    ~LastCopyGone() { gone.set_value(); }
};

TEST_F(ExecutionQueueTest, StopWhileTheFirstStepRunsDropsTheWholeOperation) {
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::promise<void> entered;
    auto witness = std::make_shared<LastCopyGone>();
    std::future<void> step_done = witness->gone.get_future();
    queue.enqueue({entry("disable_location"), entry("clean_temp_files")}, false,
                  {.first_step = [&entered, open, witness] {
                      entered.set_value();
                      open.wait();
                  }});
    witness.reset();
    entered.get_future().wait();
    EXPECT_EQ(queue.stop().size(), 2u);
    gate.set_value();
    ASSERT_EQ(step_done.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the first step was never let go";
    EXPECT_TRUE(runner.calls.empty());
}

}  // namespace
}  // namespace kro
