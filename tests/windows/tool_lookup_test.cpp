// Where the interpreter looks for the tools a command line names, and the
// environment it gets. The program runs elevated, so a reg.bat lying beside
// it (a Downloads folder) or in a folder the user put first on PATH must
// never run instead of the system's reg.exe. Wine's cmd ignores
// NoDefaultCurrentDirectoryInExePath, so here the working directory (the
// system directory) is what protects against the first; the system's own
// environment, never the program's, against the second.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "changes/process_runner.h"
#include "platform/hidden_process.h"
#include "platform/win32/child_environment.h"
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

// HKCU\Environment's Path for the scope: what an unelevated process of the
// same user can write, and what an elevated process's PATH is built from.
class UserPath {
  public:
    explicit UserPath(const std::wstring& value) {
        RegOpenKeyExW(HKEY_CURRENT_USER, L"Environment", 0, KEY_READ | KEY_WRITE, &key_);
        DWORD size = 0;
        if (RegQueryValueExW(key_, L"Path", nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
            previous_.resize(size);
            RegQueryValueExW(key_, L"Path", nullptr, &type_, previous_.data(), &size);
            had_ = true;
        }
        RegSetValueExW(key_, L"Path", 0, REG_EXPAND_SZ,
                       reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    UserPath(const UserPath&) = delete;
    UserPath& operator=(const UserPath&) = delete;
    ~UserPath() {
        if (had_) {
            RegSetValueExW(key_, L"Path", 0, type_, previous_.data(),
                           static_cast<DWORD>(previous_.size()));
        } else {
            RegDeleteValueW(key_, L"Path");
        }
        RegCloseKey(key_);
    }

  private:
    HKEY key_ = nullptr;
    DWORD type_ = REG_EXPAND_SZ;
    std::vector<BYTE> previous_;
    bool had_ = false;
};

std::string own_path_variable() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : "";
}

// A reg.exe and a reg.bat planted in a folder that comes first on the user's
// PATH (the program's own, and HKCU's): neither runs, the system's reg does.
TEST(ToolLookup, ARegPlantedFirstOnTheUsersPathNeverRuns) {
    RegDeleteKeyW(HKEY_CURRENT_USER, KEY);
    const ScratchDir planted;
    const std::filesystem::path marker = planted / "planted-ran.txt";
    {
        std::ofstream bat(planted / "reg.bat", std::ios::binary);
        bat << "@echo planted> " << quoted(marker) << "\r\n@exit /b 0\r\n";
    }
    std::filesystem::copy_file(witness_path(), planted / "reg.exe");
    // Handed on to the command, so that a planted reg.exe that ran would say so.
    const ScopedEnv log("KRO_STANDIN_LOG", utf8(planted / "calls.log").c_str());
    const ScopedEnv path("PATH", (utf8(planted.path()) + ";" + own_path_variable()).c_str());
    const UserPath user_path(planted.path().wstring());
    ProcessRunner runner;
    Catcher<Outcome> done;
    runner.run_reg_command(
        R"(reg add "HKCU\Software\KRO Optimizer Tests\Tool Lookup" /v Probe /t REG_SZ /d real /f)",
        true, done.callback());
    EXPECT_EQ(done.wait(), Outcome::exited(0));
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the planted reg.bat ran";
    EXPECT_FALSE(std::filesystem::exists(planted / "calls.log")) << "the planted reg.exe ran";
    EXPECT_EQ(read_value(HKEY_CURRENT_USER, KEY, L"Probe"), sz(L"real")) << "the real reg did not";
    RegDeleteKeyW(HKEY_CURRENT_USER, KEY);
}

std::wstring name_of(const std::wstring& entry) {
    return entry.substr(0, entry.find(L'=', 1));
}

std::wstring value_of(const std::vector<std::wstring>& entries, std::wstring_view name) {
    for (const std::wstring& e : entries) {
        const std::wstring n = name_of(e);
        if (CompareStringOrdinal(n.c_str(), static_cast<int>(n.size()), name.data(),
                                 static_cast<int>(name.size()), TRUE) == CSTR_EQUAL) {
            return e.substr(n.size() + 1);
        }
    }
    return L"<absent>";
}

// The command's environment is the system's, whatever the program's holds:
// PATH made of the system's folders only, the program's own variables left
// out, every entry sorted by name as Windows expects; and cmd sees just that.
TEST(ChildEnvironment, IsTheSystemsSortedWithTheSystemPath) {
    const ScratchDir planted;
    const ScopedEnv path("PATH", (utf8(planted.path()) + ";" + own_path_variable()).c_str());
    const UserPath user_path(planted.path().wstring());
    // Set behind ScopedEnv's back: nobody hands it on.
    SetEnvironmentVariableW(L"KRO_PROGRAM_ONLY", L"from the user");
    const platform::win32::SystemFolders folders = platform::win32::system_folders();
    const std::wstring block = platform::win32::child_environment({}, folders);
    SetEnvironmentVariableW(L"KRO_PROGRAM_ONLY", nullptr);

    ASSERT_GE(block.size(), 2u);
    EXPECT_EQ(block.substr(block.size() - 2), std::wstring(2, L'\0'));
    const std::vector<std::wstring> entries = platform::win32::environment_entries(block);
    ASSERT_FALSE(entries.empty());
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const std::wstring a = name_of(entries[i - 1]);
        const std::wstring b = name_of(entries[i]);
        EXPECT_EQ(CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                       static_cast<int>(b.size()), TRUE),
                  CSTR_LESS_THAN)
            << utf8(std::filesystem::path(a)) << " before " << utf8(std::filesystem::path(b));
    }
    const std::wstring system_path = folders.system + L";" + folders.windows + L";" +
                                     folders.system + L"\\Wbem;" + folders.system +
                                     L"\\WindowsPowerShell\\v1.0";
    EXPECT_EQ(value_of(entries, L"PATH"), system_path);
    EXPECT_EQ(value_of(entries, L"SystemRoot"), folders.windows);
    EXPECT_EQ(value_of(entries, L"NoDefaultCurrentDirectoryInExePath"), L"1");
    EXPECT_EQ(value_of(entries, L"KRO_PROGRAM_ONLY"), L"<absent>");

    // As cmd gets it (a variable it does not know it leaves as written).
    SetEnvironmentVariableW(L"KRO_PROGRAM_ONLY", L"from the user");
    const platform::Captured c = platform::run_captured("echo %PATH%& echo [%KRO_PROGRAM_ONLY%]");
    SetEnvironmentVariableW(L"KRO_PROGRAM_ONLY", nullptr);
    EXPECT_EQ(c.out, utf8(std::filesystem::path(system_path)) + "\r\n[%KRO_PROGRAM_ONLY%]\r\n");
}

// Delayed expansion is off whatever the registry says: a `!` stays literal.
TEST(ChildEnvironment, AnExclamationMarkStaysLiteral) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, LR"(Software\Microsoft\Command Processor)", 0,
                              nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD on = 1;
    RegSetValueExW(key, L"DelayedExpansion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on),
                   sizeof on);
    const platform::Captured c = platform::run_captured("echo a!OS!b");
    RegDeleteValueW(key, L"DelayedExpansion");
    RegCloseKey(key);
    EXPECT_EQ(c.out, "a!OS!b\r\n");
}

}  // namespace
}  // namespace kro
