#include "changes/process_runner.h"

#include <gtest/gtest.h>

#include "changes/change_set.h"
#include "changes/run_action.h"
#include "changes/session.h"
#include "changes/tweak_table.h"

#include <fstream>
#include <future>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/hidden_process.h"
#include "process_testing.h"
#include "session_testing.h"
#include "stand_ins.h"

namespace kro {
namespace {

using namespace kro::test;

struct RunnerCase {
    const char* name;
    std::string command;
    int status;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RunnerCase& c, std::ostream* os) {
    *os << c.name;
}

class RunnerStatus : public testing::TestWithParam<RunnerCase> {};

// Each of the two asynchronous operations reports the exit status it saw;
// run_reg_command runs the same command whatever `enable` says.
TEST_P(RunnerStatus, ReachesTheCompletionOfBothAsynchronousOperations) {
    ProcessRunner runner;
    Catcher<Outcome> cmd, reg_on, reg_off;
    runner.run_cmd(GetParam().command, cmd.callback());
    runner.run_reg_command(GetParam().command, true, reg_on.callback());
    runner.run_reg_command(GetParam().command, false, reg_off.callback());
    for (const Catcher<Outcome>* c : {&cmd, &reg_on, &reg_off}) {
        const std::optional<Outcome> o = c->wait();
        ASSERT_TRUE(o.has_value()) << "no outcome within " << GUARD.count() << " s";
        EXPECT_EQ(*o, Outcome::exited(GetParam().status));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, RunnerStatus,
                         testing::Values(RunnerCase{"success", witness("cmdline"), 0},
                                         RunnerCase{"builtin_exit", std::string(SHELL.exit_42), 42},
                                         RunnerCase{"unknown_command",
                                                    std::string(SHELL.unknown_command),
                                                    SHELL.unknown_status},
                                         // Tens of megabytes on both streams: a worker that drained
                                         // one stream only would wait for ever.
                                         RunnerCase{"large_output", witness("spew 30000000 3"), 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty command starts nothing, yet reports success before run_cmd
// returns: an operation waiting for every outcome must still end. A command
// held at its gate meanwhile has its worker and process already, so whatever
// the system or a sanitizer starts along with the first of them exists
// before the count is taken, and nothing else can end under it.
TEST(ProcessRunner, EmptyCommandStartsNeitherThreadNorProcessAndReportsAtOnce) {
    ProcessRunner runner;
    const ScratchDir dir;
    Catcher<Outcome> empty, gated;
    runner.run_cmd(gate_command(dir.path()), gated.callback());
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir / "started"); }));
    const std::size_t before = thread_count();
    runner.run_cmd("", empty.callback());
    EXPECT_LE(thread_count(), before) << "a thread for nothing to run";
    ASSERT_EQ(empty.calls(), 1u) << "reported before run_cmd returned";
    EXPECT_EQ(empty.wait(), Outcome::exited(0));
    EXPECT_EQ(gated.calls(), 0u) << "the held command ended by itself";

    touch(dir / "open");
    ASSERT_EQ(gated.wait(), Outcome::exited(0));
    EXPECT_EQ(empty.calls(), 1u);
}

// The same through the change set: an action whose command is empty still
// lets its apply-all report.
TEST(ProcessRunner, AnApplyAllWithAnEmptyCommandStillReports) {
    constexpr TweakAction nothing_to_run{.name = "empty", .kind = ActionKind::one_shot};
    constexpr TweakAction failing{
        .name = "failing", .kind = ActionKind::one_shot, .command = SHELL.exit_42};
    ProcessRunner runner;
    Session set(runner);
    set.select_change(&nothing_to_run, "Empty");
    set.select_change(&failing, "Failing");
    Catcher<std::vector<FailedChange>> report;
    const Reports hear(set, report.callback());
    set.do_apply();
    const auto failures = report.wait();
    ASSERT_TRUE(failures.has_value()) << "the apply-all never reported";
    ASSERT_EQ(failures->size(), 1u);
    EXPECT_EQ(failures->front().entry.desc, "Failing");
    EXPECT_EQ(failures->front().outcome, Outcome::exited(42));
}

TEST(ProcessRunner, FailedStartIsReportedByWorkersAndThrownByLaunch) {
    ProcessRunner runner{std::string(SHELL.missing_interpreter)};
    Catcher<Outcome> cmd, reg;
    runner.run_cmd(std::string(SHELL.exit_42), cmd.callback());
    runner.run_reg_command(std::string(SHELL.exit_42), true, reg.callback());
    EXPECT_EQ(cmd.wait(), Outcome::not_started());
    EXPECT_EQ(reg.wait(), Outcome::not_started());
    Catcher<Outcome> launch;
    EXPECT_THROW(runner.launch_hidden(std::string(SHELL.exit_42), {}, launch.callback()),
                 std::system_error);
    EXPECT_EQ(launch.calls(), 0u) << "a launch that threw reports nothing";
}

// The tweak actions over a runner whose every start fails. The interpreter
// does not exist, so none of these commands can run anywhere.
class FailingStarts : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(SHELL.missing_interpreter)));
    }
    ProcessRunner runner{std::string(SHELL.missing_interpreter)};
};

TEST_F(FailingStarts, RestorePointIgnoresItWhileTheOtherDirectLaunchesPassItOn) {
    Catcher<Outcome> restore;
    EXPECT_NO_THROW(
        run_action(*find_action("create_restore_point"), true, runner, restore.callback()));
    EXPECT_EQ(restore.wait(), Outcome::not_started());
    for (const char* name : {"run_sfc_scan", "run_dism_repair", "check_disk"}) {
        EXPECT_THROW(run_action(*find_action(name), true, runner), std::system_error) << name;
    }
}

// A direct launch that cannot start is a failed change like any other: the
// operation goes on and the entries move as usual.
TEST_F(FailingStarts, ALaunchThatCannotStartIsAFailedChange) {
    Session set(runner);
    set.select_change(find_action("disable_location"), "Konumu Kapat");
    set.select_change(find_action("check_disk"), "Disk Denetimi");
    Catcher<std::vector<FailedChange>> report;
    const Reports hear(set, report.callback());
    EXPECT_NO_THROW(set.do_apply());
    EXPECT_TRUE(set.changes().pending_changes().empty());
    EXPECT_EQ(set.changes().applied_count(), 2u);
    const auto failures = report.wait();
    ASSERT_TRUE(failures.has_value());
    ASSERT_EQ(failures->size(), 2u) << "the interpreter cannot start at all here";
    EXPECT_EQ((*failures)[1].entry.desc, "Disk Denetimi");
    EXPECT_EQ((*failures)[1].outcome, Outcome::not_started());
}

// Two commands started at the same moment, one held at its gate: the quick
// one must end on its own. Had the held child inherited the quick one's pipe
// ends, the quick worker would see end-of-file only when the gate opens.
TEST(ProcessRunner, CommandsStartedTogetherEndIndependently) {
    ProcessRunner runner;
    for (const bool held_first : {true, false}) {
        SCOPED_TRACE(held_first ? "held command first" : "quick command first");
        const ScratchDir dir;
        Catcher<Outcome> held, quick;
        if (held_first) runner.run_cmd(gate_command(dir.path()), held.callback());
        runner.run_cmd(witness("cmdline"), quick.callback());
        if (!held_first) runner.run_cmd(gate_command(dir.path()), held.callback());

        EXPECT_EQ(quick.wait(), Outcome::exited(0));
        EXPECT_EQ(held.calls(), 0u);
        EXPECT_TRUE(eventually([&] { return std::filesystem::exists(dir / "started"); }));
        touch(dir / "open");
        EXPECT_EQ(held.wait(), Outcome::exited(0));
    }
}

// Nothing merges or orders repeated commands: both wait at the same gate
// at the same time, each its own process on its own worker, and each reports.
TEST(ProcessRunner, SameCommandTwiceRunsTwice) {
    ProcessRunner runner;
    const ScratchDir dir;
    // Every process that reaches the gate leaves a file of its own here.
    std::filesystem::create_directory(dir / "arrived");
    const std::string command = witness("gate " + quoted(dir / "arrived") + " " +
                                        quoted(dir / "open") + " " + quoted(dir / "done"));
    const auto arrived = [&] {
        const std::filesystem::directory_iterator files(dir / "arrived");
        return static_cast<std::size_t>(std::distance(begin(files), end(files)));
    };
    Catcher<Outcome> first, second;
    runner.run_cmd(command, first.callback());
    runner.run_cmd(command, second.callback());
    ASSERT_TRUE(eventually([&] { return arrived() == 2; })) << arrived() << " at the gate";
    EXPECT_EQ(first.calls() + second.calls(), 0u);
    touch(dir / "open");
    EXPECT_EQ(first.wait(), Outcome::exited(0));
    EXPECT_EQ(second.wait(), Outcome::exited(0));
}

// The launch returns at once; its outcome comes when the command has ended.
TEST(ProcessRunner, LaunchHiddenReturnsWithoutWaitingAndReportsTheEnd) {
    ProcessRunner runner;
    const ScratchDir dir;
    Catcher<Outcome> gated, failing;
    runner.launch_hidden(gate_command(dir.path()), {}, gated.callback());
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir / "started"); }));
    EXPECT_FALSE(std::filesystem::exists(dir / "done"));
    EXPECT_EQ(gated.calls(), 0u);
    touch(dir / "open");
    EXPECT_EQ(gated.wait(), Outcome::exited(0));
    EXPECT_TRUE(std::filesystem::exists(dir / "done"));

    runner.launch_hidden(witness("cmdline 7"), {}, failing.callback());
    EXPECT_EQ(failing.wait(), Outcome::exited(7));
}

// One apply-all with a card of every phase, each command run as written by a
// stand-in for its tool: the log shows the phases in order (the restore
// point alone first, the repairs one after another in selection order), and
// a non-zero exit lists the change, with its status, in the operation's order.
TEST(Phases, RunInOrderAndANonZeroExitIsAFailedChange) {
    StandIns tools({"powershell", "sfc", "DISM", "fsutil", "ipconfig"});
    for (const char* tool : {"powershell", "sfc", "DISM", "fsutil", "ipconfig"}) {
        ASSERT_TRUE(tools.answer_for(tool)) << tool;
    }
    const ScopedEnv statuses("KRO_STANDIN_EXIT", "5 sfc;0 fsutil;2 DISM;1 powershell;0 ipconfig");
    ProcessRunner runner;
    Session set(runner);
    set.select_change(find_action("run_sfc_scan"), "SFC Tarama");
    set.select_change(find_action("check_disk"), "Disk Kontrol");
    set.select_change(find_action("clear_cache"), "Önbellek Temizle");
    set.select_change(find_action("run_dism_repair"), "DISM Onarım");
    set.select_change(find_action("optimize_ssd"), "SSD");
    set.select_change(find_action("create_restore_point"), "Geri Yükleme Noktası");
    Catcher<std::vector<FailedChange>> report;
    const Reports hear(set, report.callback());
    set.do_apply();
    const auto failures = report.wait();
    ASSERT_TRUE(failures.has_value());
    ASSERT_EQ(failures->size(), 3u);
    EXPECT_EQ((*failures)[0].entry.desc, "SFC Tarama");
    EXPECT_EQ((*failures)[0].outcome, Outcome::exited(5));
    EXPECT_EQ((*failures)[1].entry.desc, "DISM Onarım");
    EXPECT_EQ((*failures)[1].outcome, Outcome::exited(2));
    EXPECT_EQ((*failures)[2].entry.desc, "Geri Yükleme Noktası");
    EXPECT_EQ((*failures)[2].outcome, Outcome::exited(1));

    std::vector<std::string> order;
    for (const std::string& line : tools.log()) order.push_back(line.substr(0, line.find(' ')));
    // The repairs in their fixed order, whatever order they were chosen in.
    EXPECT_EQ(order, (std::vector<std::string>{"powershell", "fsutil", "ipconfig", "DISM", "sfc",
                                               "fsutil"}));
}

// An in-process step runs on a worker of its own and reports like a command:
// success when it ran, with its counts; a refusal or a throw is a failure.
TEST(ProcessRunner, AnInProcessStepRunsOnAWorkerAndReportsItsCounts) {
    ProcessRunner runner;
    const struct {
        InProcessWork work;
        Outcome expected;
    } cases[] = {
        {[] {
             return StepReport{true, {}, {3, 4096, 2}};
         },
         Outcome{true, 0, false, {}, {3, 4096, 2}}},
        {[] {
             return StepReport{false, "a link", {}};
         },
         Outcome{true, 1, false, "a link", {}}},
        {[]() -> StepReport { throw std::runtime_error("boom"); },
         Outcome{true, 1, false, "the step failed unexpectedly", {}}},
    };
    for (const auto& c : cases) {
        std::promise<std::thread::id> ran_on;
        Catcher<Outcome> done;
        runner.run_in_process(
            "step",
            [&ran_on, work = c.work] {
                ran_on.set_value(std::this_thread::get_id());
                return work();
            },
            done.callback());
        EXPECT_NE(ran_on.get_future().get(), std::this_thread::get_id());
        EXPECT_EQ(done.wait(), c.expected);
    }
}

// A listener that throws must not take the worker (and with it the program)
// down; the runner goes on working.
TEST(ProcessRunner, ACompletionThatThrowsStaysInsideItsWorker) {
    ProcessRunner runner;
    Catcher<Outcome> seen, after;
    const auto see = seen.callback();
    runner.run_cmd(witness("cmdline"), [see](Outcome o) {
        see(o);
        throw std::runtime_error("listener failed");
    });
    ASSERT_EQ(seen.wait(), Outcome::exited(0));
    runner.run_cmd(witness("cmdline"), after.callback());
    EXPECT_EQ(after.wait(), Outcome::exited(0));
}

// The program returns from main while its workers still wait for two
// commands held at a gate, one run and one launched: the program ends at
// once, and the commands run on to their end afterwards.
TEST(ProcessRunner, ProgramExitAbandonsWorkersAndTheCommandsRunOn) {
    const ScratchDir dir;
    const platform::Captured child = platform::run_captured(
        quoted(own_dir() / exe("kro_runner_exit_child")) + " " + quoted(dir.path()));
    ASSERT_EQ(child.exit_status, 0) << child.err;
    for (const char* held : {"run", "launched"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / held / "started")) << held;
        EXPECT_FALSE(std::filesystem::exists(dir / held / "done")) << held;
        touch(dir / held / "open");
    }
    for (const char* held : {"run", "launched"}) {
        EXPECT_TRUE(eventually([&] { return std::filesystem::exists(dir / held / "done"); }))
            << held;
    }
}

// While the program's statics are destroyed at exit, a worker may still start
// a command, so everything a start needs must outlive that destruction. The
// child starts one from a handler that runs after it; the command must run
// and report its status.
TEST(ProcessRunner, ACommandStartedAfterStaticDestructionStillRuns) {
    const ScratchDir dir;
    auto child = std::async(std::launch::async, [&dir] {
        return platform::run_captured(quoted(own_dir() / exe("kro_runner_exit_child")) + " " +
                                      quoted(dir.path()));
    });
    // The gated commands are let go once the handler has reported, so they
    // were still waiting while it ran. (Where a grandchild inherits the
    // child's output, as under Wine, the capture ends only with them.)
    const bool reported = eventually([&] { return std::filesystem::exists(dir / "at-exit.txt"); });
    for (const char* held : {"run", "launched"}) touch(dir / held / "open");
    ASSERT_TRUE(reported) << "the handler never ran";
    const platform::Captured ended = child.get();
    ASSERT_EQ(ended.exit_status, 0) << ended.err;
    std::ifstream file(dir / "at-exit.txt", std::ios::binary);
    std::string said;
    std::getline(file, said);
    EXPECT_EQ(said, "status 7");
}

}  // namespace
}  // namespace kro
