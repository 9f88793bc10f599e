#include "platform/hidden_process.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "process_testing.h"
#include "stand_ins.h"

#ifndef _WIN32
#include <sys/wait.h>

#include <cerrno>
#endif

namespace kro::platform {
namespace {

using namespace kro::test;

struct StatusCase {
    const char* name;
    std::string command;
    int status;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, ComesBackFromTheInterpreter) {
    const Captured c = run_captured(GetParam().command);
    EXPECT_EQ(c.exit_status, GetParam().status) << "stdout: " << c.out << "\nstderr: " << c.err;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ExitStatus,
    testing::Values(StatusCase{"builtin_exit", std::string(SHELL.exit_42), 42},
                    StatusCase{"unknown_command", std::string(SHELL.unknown_command),
                               SHELL.unknown_status},
                    StatusCase{"program_success", witness("cmdline"), 0},
                    StatusCase{"program_failure", witness("cmdline 7"), 7},
                    StatusCase{"status_of_the_last_program",
                               witness("cmdline 0") + " && " + witness("cmdline 3"), 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Started in the interpreter's place, the witness shows how a command is
// handed over: whole, after the switches, on Windows inside one extra pair of
// quotes that cmd's /s strips again, leaving the command's own quotes alone.
TEST(RunHidden, InterpreterReceivesTheCommandWhole) {
    const std::string command = R"("C:\a b\x.exe" "c d" && echo %PATH% $HOME *.txt "last")";
    const Captured c = run_captured(command, utf8(witness_path()));
    EXPECT_EQ(c.exit_status, 0);
#ifdef _WIN32
    EXPECT_EQ(c.out, quoted(witness_path()) + " /d /e:on /v:off /s /c \"" + command + "\"\n");
#else
    EXPECT_EQ(c.out, "-c\n" + command + "\n");
#endif
}

// A child that fills the error pipe while we wait on the output pipe (or the
// other way round) blocks for ever unless both are drained at the same time.
TEST(RunHidden, DrainsTensOfMegabytesOnBothStreamsCompletely) {
    constexpr std::size_t BYTES = 24u << 20;
    const Captured c = run_captured(witness("spew " + std::to_string(BYTES) + " 5"));
    EXPECT_EQ(c.exit_status, 5);
    ASSERT_EQ(c.out.size(), BYTES);
    ASSERT_EQ(c.err.size(), BYTES);
    for (std::size_t i = 0; i < BYTES; i += 4093) {
        ASSERT_EQ(c.out[i], static_cast<char>('a' + i % 26)) << "stdout byte " << i;
        ASSERT_EQ(c.err[i], static_cast<char>('A' + i % 26)) << "stderr byte " << i;
    }
}

TEST(RunHidden, StandardInputIsTheNullDevice) {
    const Captured c = run_captured(witness("stdin"));
    EXPECT_EQ(c.exit_status, 0);
    EXPECT_EQ(c.out, "0");
}

// A test's own variables reach the command (ScopedEnv hands them on by name
// on Windows, where the command's environment is otherwise the system's).
TEST(RunHidden, CommandSeesTheTestsVariables) {
    const ScopedEnv env("KRO_TEST_GREETING", "merhaba dunya");
#ifdef _WIN32
    const Captured c = run_captured("echo %KRO_TEST_GREETING%");
    EXPECT_EQ(c.out, "merhaba dunya\r\n");
#else
    const Captured c = run_captured("echo \"$KRO_TEST_GREETING\"");
    EXPECT_EQ(c.out, "merhaba dunya\n");
#endif
}

// On POSIX the command runs where the program runs; on Windows always in the
// system directory, so that no tool lying beside the program is picked up.
TEST(RunHidden, CommandRunsInItsWorkingDirectory) {
    const ScratchDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
#ifdef _WIN32
    const Captured c = run_captured("cd");
    std::filesystem::current_path(previous);
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(c.out, utf8(std::filesystem::path(std::wstring(system, n))) + "\r\n");
#else
    const Captured c = run_captured(witness("cmdline > here.txt"));
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(dir / "here.txt"));
#endif
    EXPECT_EQ(c.exit_status, 0);
}

// What a sink throws comes back, but only after the child has been drained
// and waited for: it must never be left blocked on a full pipe.
TEST(RunHidden, ASinkThatThrowsIsReportedAfterTheCommandEnded) {
    int chunks = 0;
    const auto sink = [&chunks](Stream, std::string_view) {
        ++chunks;
        throw std::runtime_error("full");
    };
    EXPECT_THROW((void)run_hidden(witness("spew 4000000 0"), sink), std::runtime_error);
    EXPECT_EQ(chunks, 1);
}

TEST(StartFailure, ReachesTheCaller) {
    EXPECT_THROW((void)run_hidden(SHELL.exit_42, {}, SHELL.missing_interpreter), std::system_error);
    EXPECT_THROW((void)start_hidden(SHELL.exit_42, {}, SHELL.missing_interpreter),
                 std::system_error);
    const std::string too_long(MAX_INPUT_BYTES + 1, 'x');
    EXPECT_THROW((void)start_hidden(SHELL.exit_42, too_long), std::length_error);
}

// The gate holds the command until we open it, so a start that waited for
// its command would never return.
TEST(StartHidden, ReturnsWhileTheCommandRunsOnAndWaitSeesItsEnd) {
    const ScratchDir dir;
    Process process = start_hidden(gate_command(dir.path()));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(dir / "started"); }));
    EXPECT_FALSE(std::filesystem::exists(dir / "done"));
    touch(dir / "open");
    EXPECT_EQ(process.wait(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "done"));
    EXPECT_EQ(process.wait(), -1) << "a process is waited for once";
    EXPECT_EQ(Process().wait(), -1);
}

TEST_P(ExitStatus, ComesBackFromAStartedProcess) {
    EXPECT_EQ(start_hidden(GetParam().command).wait(), GetParam().status);
}

// Its output goes nowhere: nobody reads it, and it never blocks on a full pipe.
TEST(StartHidden, OutputGoesToTheNullDevice) {
    EXPECT_EQ(start_hidden(witness("spew 30000000 3")).wait(), 3);
}

// A stand-in logs what it read on its standard input.
TEST(StartHidden, InputIsAllOfStandardInput) {
    StandIns tools({"kro_reader"});
    ASSERT_TRUE(tools.answer_for("kro_reader"));
    const std::string longest(MAX_INPUT_BYTES, 'x');
    EXPECT_EQ(start_hidden("kro_reader answer", "Y\r\n").wait(), 0);
    EXPECT_EQ(start_hidden("kro_reader nothing").wait(), 0);
    EXPECT_EQ(start_hidden("kro_reader longest", longest).wait(), 0);
    EXPECT_EQ(tools.log(),
              (std::vector<std::string>{"kro_reader answer <<< Y\\r\\n", "kro_reader nothing",
                                        "kro_reader longest <<< " + longest}));
}

#ifdef _WIN32
// A command is over when its process is: a process it left behind, still
// holding the output pipes, must not keep it running. The left-behind gate
// waits until it is let go, so it must still be alive when run_captured
// returns.
TEST(Windows, ACommandEndsWithItsProcessNotWithWhatItLeftBehind) {
    const ScratchDir dir;
    const Captured c = run_captured(witness("leave " + quoted(dir / "started") + " " +
                                            quoted(dir / "open") + " " + quoted(dir / "done")));
    EXPECT_EQ(c.exit_status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "done"));
    touch(dir / "open");
    // The gate's own patience is a minute; it must answer long before.
    bool done = false;
    for (int i = 0; i < 3000 && !done; ++i) {
        done = std::filesystem::exists(dir / "done");
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(done) << "the command was waited for until what it left behind gave up";
}
#endif

#ifndef _WIN32
// Every process we start and wait for is reaped.
TEST(Posix, NoChildIsLeftBehind) {
    EXPECT_EQ(run_captured("true").exit_status, 0);
    EXPECT_EQ(start_hidden("exit 3").wait(), 3);
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(Posix, KilledCommandReportsTheSignalLikeTheShell) {
    EXPECT_EQ(run_captured("kill -9 $$").exit_status, 128 + 9);
}

TEST(Posix, CommandReachesTheShellAsWritten) {
    const ScopedEnv env("KRO_TEST_WORDS", "two words");
    const Captured c = run_captured(witness(R"(cmdline "c d" 'e  f' "$KRO_TEST_WORDS" '*')") +
                                    " && " + witness("cmdline second"));
    EXPECT_EQ(c.exit_status, 0);
    EXPECT_EQ(c.out, "cmdline\nc d\ne  f\ntwo words\n*\ncmdline\nsecond\n");
}
#endif

}  // namespace
}  // namespace kro::platform
