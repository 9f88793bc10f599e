// Starts a command held at a gate in the scratch folder given as the only
// argument, waits until it runs, and returns from main with the worker still
// waiting for it.
#include <cstdio>
#include <filesystem>

#include "process_runner.h"
#include "process_testing.h"

int main(int argc, char** argv) {
    if (argc != 2) return 64;
    const std::filesystem::path dir = std::filesystem::path(argv[1]);
    kro::ProcessRunner runner;
    runner.run_cmd(kro::test::gate_command(dir));
    if (!kro::test::eventually([&] { return std::filesystem::exists(dir / "started"); })) {
        std::fputs("the gated command never started\n", stderr);
        return 1;
    }
    return 0;
}
