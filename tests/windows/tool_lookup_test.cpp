// Where the interpreter looks for the tools a command line names. The program
// runs elevated, so a reg.bat lying beside it (a Downloads folder) must never
// run instead of the system's reg.exe. Wine's cmd ignores
// NoDefaultCurrentDirectoryInExePath, so here the working directory (the
// system directory) is what protects.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "changes/process_runner.h"
#include "platform/hidden_process.h"
#include "process_testing.h"
#include "registry_values.h"

namespace kro {
namespace {

using namespace kro::test;

constexpr const wchar_t* KEY = LR"(Software\KRO Optimizer Tests\Tool Lookup)";

std::string system_directory() {
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    return utf8(std::filesystem::path(std::wstring(dir, n)));
}

// Runs with the program's working directory set to `dir`, as when it was
// started from there.
class InDirectory {
  public:
    explicit InDirectory(const std::filesystem::path& dir)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;
    ~InDirectory() { std::filesystem::current_path(previous_); }

  private:
    std::filesystem::path previous_;
};

TEST(ToolLookup, APlantedRegBatBesideTheProgramNeverRuns) {
    RegDeleteKeyW(HKEY_CURRENT_USER, KEY);
    const ScratchDir downloads;
    const std::filesystem::path marker = downloads / "planted-ran.txt";
    {
        std::ofstream bat(downloads / "reg.bat", std::ios::binary);
        bat << "@echo planted> " << quoted(marker) << "\r\n@exit /b 0\r\n";
    }
    const InDirectory started_from(downloads.path());
    ProcessRunner runner;
    Catcher<Outcome> done;
    runner.run_reg_command(
        R"(reg add "HKCU\Software\KRO Optimizer Tests\Tool Lookup" /v Probe /t REG_SZ /d real /f)",
        true, done.callback());
    EXPECT_EQ(done.wait(), Outcome::exited(0));
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the planted reg.bat ran";
    EXPECT_EQ(read_value(HKEY_CURRENT_USER, KEY, L"Probe"), sz(L"real")) << "the real reg did not";
    RegDeleteKeyW(HKEY_CURRENT_USER, KEY);
}

TEST(ToolLookup, TheInterpreterStartsInTheSystemDirectoryWithoutTheCurrentOneInItsSearch) {
    const ScratchDir elsewhere;
    const InDirectory started_from(elsewhere.path());
    const platform::Captured c =
        platform::run_captured("cd & echo %NoDefaultCurrentDirectoryInExePath%");
    EXPECT_EQ(c.exit_status, 0) << c.err;
    EXPECT_EQ(c.out, system_directory() + "\r\n1\r\n");
}

}  // namespace
}  // namespace kro
