// Started by the runner tests with a scratch folder as the only argument.
//
// It runs one command and launches another, both held at gates in the
// folders "run" and "launched", waits until they run, and returns from main
// with both workers still waiting for them.
//
// Before anything else it registers a handler that runs after the statics
// created later have been destroyed at exit (handlers and destructors run in
// the reverse order of their registration). The handler starts a command as
// a late worker would and writes what came of it to "at-exit.txt".
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "changes/process_runner.h"
#include "platform/hidden_process.h"
#include "process_testing.h"

namespace {

std::filesystem::path g_dir;

void start_a_command_after_static_destruction() {
    std::string said;
    try {
        said = "status " +
               std::to_string(
                   kro::platform::run_captured(kro::test::witness("cmdline 7")).exit_status);
    } catch (const std::exception& e) {
        said = std::string("failed: ") + e.what();
    } catch (...) {
        said = "failed";
    }
    std::ofstream(g_dir / "at-exit.txt", std::ios::binary) << said << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 64;
    g_dir = std::filesystem::path(argv[1]);
    if (std::atexit(start_a_command_after_static_destruction) != 0) return 2;

    const auto run = g_dir / "run";
    const auto launched = g_dir / "launched";
    std::filesystem::create_directories(run);
    std::filesystem::create_directories(launched);
    kro::ProcessRunner runner;
    runner.run_cmd(kro::test::gate_command(run));
    runner.launch_hidden(kro::test::gate_command(launched));
    for (const auto& held : {run, launched}) {
        if (!kro::test::eventually([&] { return std::filesystem::exists(held / "started"); })) {
            std::fputs("a gated command never started\n", stderr);
            return 1;
        }
    }
    return 0;
}
