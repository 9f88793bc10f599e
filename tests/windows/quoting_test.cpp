// Command lines reach the programs they start exactly as written: their own
// quotes, blanks, && chains, %VAR% references (expanded by cmd) and * (never
// expanded). The witness prints the command line it was created with.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "changes/process_runner.h"
#include "platform/hidden_process.h"
#include "process_testing.h"

namespace kro {
namespace {

using namespace kro::test;

struct QuotingCase {
    const char* name;
    std::string command;
    std::string printed;  // what the witnesses print, one line each
};

void PrintTo(const QuotingCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string w = quoted(witness_path());

class Quoting : public testing::TestWithParam<QuotingCase> {};

TEST_P(Quoting, CommandLineArrivesAsWritten) {
    const ScopedEnv env("KRO_TEST_WORDS", "two words");
    const platform::Captured c = platform::run_captured(GetParam().command);
    EXPECT_EQ(c.exit_status, 0) << c.err;
    EXPECT_EQ(c.out, GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, Quoting,
    testing::Values(
        // The command both starts and ends with a quote: without /s, cmd
        // would strip those two and fail to find the program.
        QuotingCase{"quoted_program_and_last_argument", w + R"( cmdline "last arg")",
                    w + R"( cmdline "last arg")" + "\n"},
        QuotingCase{"blanks_inside_and_between", w + R"( cmdline "c  d"   e)",
                    w + R"( cmdline "c  d"   e)" + "\n"},
        // cmd hands each program its part of the chain, the blank before
        // the && included.
        QuotingCase{"chain", w + " cmdline one && " + w + " cmdline two",
                    w + " cmdline one \n" + w + " cmdline two\n"},
        QuotingCase{"variable_reference", w + R"( cmdline %KRO_TEST_WORDS% "%KRO_TEST_WORDS%")",
                    w + R"( cmdline two words "two words")" + "\n"},
        QuotingCase{"asterisk", w + R"( cmdline *.txt C:\nowhere\thumbcache_*.db)",
                    w + R"( cmdline *.txt C:\nowhere\thumbcache_*.db)" + "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same through the runner, whose worker drops the output: the witness
// writes what it got into the file that KRO_WITNESS_OUT names.
TEST(Quoting, RunnerHandsTheCommandOverUnchanged) {
    const ScratchDir dir;
    const ScopedEnv out("KRO_WITNESS_OUT", utf8(dir / "line.txt").c_str());
    const std::string command = w + R"( cmdline "a b" && rem "c d")";
    ProcessRunner runner;
    Catcher<Outcome> done;
    runner.run_cmd(command, done.callback());
    ASSERT_EQ(done.wait(), Outcome::exited(0));
    std::ifstream file(dir / "line.txt", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(line, w + R"( cmdline "a b" )" + "\n");
}

}  // namespace
}  // namespace kro
