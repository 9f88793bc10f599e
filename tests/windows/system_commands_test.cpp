// The command lines that change services, the machine policy, the network
// interfaces and the update cache, run as written by the real cmd.exe and
// reg.exe. The service tools (sc, net) are stand-ins on PATH: Wine's sc has
// no "config", and no service of the host or of the prefix is ever touched.
// Registry values are read back through the registry API.
//
// These lines change machine-wide settings and folders, so they only run
// under Wine, in the throwaway prefix the Windows suite makes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "changes/change_set.h"
#include "changes/process_runner.h"
#include "changes/run_action.h"
#include "changes/tweak_table.h"
#include "process_testing.h"
#include "registry_values.h"
#include "stand_ins.h"

namespace kro {
namespace {

using namespace kro::test;

bool under_wine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

class SystemCommands : public testing::Test {
  protected:
    void SetUp() override {
        if (!under_wine()) GTEST_SKIP() << "changes machine-wide settings: Wine prefix only";
        for (const char* tool : {"sc", "net", "ping"}) ASSERT_TRUE(tools.answer_for(tool)) << tool;
    }

    // Runs one action as apply-all (true) or undo-all (false) would, and
    // waits for its outcome.
    Outcome run(std::string_view action, bool e) {
        tools.clear_log();
        Catcher<Outcome> done;
        run_action(*find_action(action), e, runner, done.callback());
        const std::optional<Outcome> outcome = done.wait();
        EXPECT_TRUE(outcome.has_value()) << action << " never ended";
        return outcome.value_or(Outcome::not_started());
    }

    // ping: the pause between two tries of a rename.
    StandIns tools{"sc", "net", "ping"};
    ProcessRunner runner;
};

struct ServiceCase {
    const char* name;
    std::string_view action;
    bool e;
    const char* statuses;  // what the stand-ins answer, by the start of the call
    std::vector<std::string> calls;
    int status;
};

void PrintTo(const ServiceCase& c, std::ostream* os) {
    *os << c.name;
}

class ServiceStartType : public SystemCommands, public testing::WithParamInterface<ServiceCase> {};

// The start type is the change and decides the outcome; a stop or start that
// fails (the service already stopped or running) is no failure.
TEST_P(ServiceStartType, DecidesTheOutcome) {
    const ServiceCase& c = GetParam();
    const ScopedEnv statuses("KRO_STANDIN_EXIT", c.statuses);
    EXPECT_EQ(run(c.action, c.e), Outcome::exited(c.status));
    EXPECT_EQ(tools.log(), c.calls);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Services, ServiceStartType,
    testing::Values(
        ServiceCase{"search_off", "disable_windows_search", true, "",
                    {"sc config WSearch start= disabled", "sc stop WSearch"}, 0},
        ServiceCase{"search_off_already_stopped", "disable_windows_search", true, "1062 sc stop",
                    {"sc config WSearch start= disabled", "sc stop WSearch"}, 0},
        ServiceCase{"search_off_denied", "disable_windows_search", true, "5 sc config",
                    {"sc config WSearch start= disabled"}, 5},
        ServiceCase{"search_back_already_running", "disable_windows_search", false,
                    "1056 sc start",
                    {"sc config WSearch start= delayed-auto", "sc start WSearch"}, 0},
        ServiceCase{"sysmain_off", "disable_superfetch", true, "",
                    {"sc config SysMain start= disabled", "sc stop SysMain"}, 0},
        ServiceCase{"sysmain_back", "disable_superfetch", false, "",
                    {"sc config SysMain start= auto", "sc start SysMain"}, 0},
        ServiceCase{"spooler_off", "disable_print_spooler", true, "",
                    {"sc config Spooler start= disabled", "sc stop Spooler"}, 0},
        ServiceCase{"spooler_back_missing", "disable_print_spooler", false, "1060 sc config",
                    {"sc config Spooler start= auto"}, 1060}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

const wchar_t* const POLICY = LR"(SOFTWARE\Policies\Microsoft\Windows\DataCollection)";

// The service as above, and the machine policy written by the real reg.exe.
TEST_F(SystemCommands, TelemetryServiceAndPolicy) {
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, POLICY, L"AllowTelemetry");
    {
        const ScopedEnv statuses("KRO_STANDIN_EXIT", "5 sc config");
        EXPECT_EQ(run("disable_telemetry", true), Outcome::exited(5));
        EXPECT_EQ(tools.log(), std::vector<std::string>{"sc config DiagTrack start= disabled"});
        EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, POLICY, L"AllowTelemetry"), std::nullopt)
            << "nothing more is changed once the service cannot be";
    }
    {
        const ScopedEnv statuses("KRO_STANDIN_EXIT", "1062 sc stop");
        EXPECT_EQ(run("disable_telemetry", true), Outcome::exited(0));
        EXPECT_EQ(tools.log(), (std::vector<std::string>{"sc config DiagTrack start= disabled",
                                                         "sc stop DiagTrack"}));
        EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, POLICY, L"AllowTelemetry"), dword(0));
    }
    {
        const ScopedEnv statuses("KRO_STANDIN_EXIT", "1056 sc start");
        EXPECT_EQ(run("disable_telemetry", false), Outcome::exited(0));
        EXPECT_EQ(tools.log(), (std::vector<std::string>{"sc config DiagTrack start= auto",
                                                         "sc start DiagTrack"}));
        EXPECT_EQ(read_value(HKEY_LOCAL_MACHINE, POLICY, L"AllowTelemetry"), std::nullopt);
    }
    // With the policy already gone (the other card's undo removed it), there
    // is nothing left to fail.
    EXPECT_EQ(run("disable_telemetry", false), Outcome::exited(0));
}

// A policy that cannot be removed fails the undo: reg is a stand-in here,
// whose delete fails while its query still finds the value.
TEST_F(SystemCommands, TelemetryUndoFailsOnlyWhileThePolicyIsThere) {
    const StandIns reg{"reg"};
    ASSERT_TRUE(reg.answer_for("reg"));
    struct Case {
        const char* statuses;
        int status;
    };
    for (const Case c : {Case{"5 reg delete;0 reg query", 1}, Case{"5 reg delete;1 reg query", 0},
                         Case{"0 reg delete;1 reg query", 0}}) {
        const ScopedEnv statuses("KRO_STANDIN_EXIT", c.statuses);
        EXPECT_EQ(run("disable_telemetry", false), Outcome::exited(c.status)) << c.statuses;
    }
}

struct LineCase {
    const char* name;
    std::string_view action;
    const char* tool;
    const char* statuses;
    std::vector<std::string> calls;
    int status;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class MendedLine : public SystemCommands, public testing::WithParamInterface<LineCase> {};

// Each line as the real cmd runs it, with a stand-in for its tool: what is
// called, what it finds on its standard input (nothing), and the status.
TEST_P(MendedLine, CallsAndStatus) {
    const LineCase& c = GetParam();
    const StandIns tool{c.tool};
    ASSERT_TRUE(tool.answer_for(c.tool));
    const ScopedEnv statuses("KRO_STANDIN_EXIT", c.statuses);
    EXPECT_EQ(run(c.action, true), Outcome::exited(c.status));
    EXPECT_EQ(tool.log(), c.calls);
}

const std::vector<std::string> RESET = {"ipconfig /flushdns", "ipconfig /release",
                                        "ipconfig /renew"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, MendedLine,
    testing::Values(
        // Renew runs whatever release did; its status is the line's.
        LineCase{"reset_network_release_failed", "reset_network", "ipconfig",
                 "1 ipconfig /release", RESET, 0},
        LineCase{"reset_network_flush_failed", "reset_network", "ipconfig",
                 "1 ipconfig /flushdns", RESET, 0},
        LineCase{"reset_network_renew_failed", "reset_network", "ipconfig",
                 "4 ipconfig /renew", RESET, 4},
        // "No new point" becomes an error that ends powershell non-zero.
        LineCase{"restore_point_warns", "create_restore_point", "powershell", "1 powershell",
                 {"powershell -NoProfile -NonInteractive -Command Checkpoint-Computer "
                  "-Description 'KRO Optimizer' -RestorePointType 'MODIFY_SETTINGS' "
                  "-WarningAction Stop"}, 1},
        // No question, no answer on its input, and an honest status.
        LineCase{"check_disk", "check_disk", "fsutil", "", {"fsutil dirty set C:"}, 0},
        LineCase{"check_disk_refused", "check_disk", "fsutil", "5 fsutil", {"fsutil dirty set C:"},
                 5}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

const wchar_t* const INTERFACES =
    LR"(SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces)";

// Two interface subkeys made for the test, and a value on the interfaces key
// itself, so that reg query also lists the key's own line and a value line.
class Nagle : public SystemCommands {
  protected:
    void SetUp() override {
        SystemCommands::SetUp();
        if (IsSkipped()) return;
        HKEY key = nullptr;
        had_interfaces_ =
            RegOpenKeyExW(HKEY_LOCAL_MACHINE, INTERFACES, 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (key != nullptr) RegCloseKey(key);
        for (const std::wstring& sub : subkeys()) {
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, sub.c_str());
            ASSERT_EQ(set(sub, L"Kept", 7), ERROR_SUCCESS);
        }
        const std::wstring own = L"Kro Own Value";
        ASSERT_EQ(
            RegSetKeyValueW(HKEY_LOCAL_MACHINE, INTERFACES, own.c_str(), REG_SZ, L"a\\b c", 12),
            ERROR_SUCCESS);
    }

    void TearDown() override {
        if (IsSkipped()) return;
        for (const std::wstring& sub : subkeys()) RegDeleteTreeW(HKEY_LOCAL_MACHINE, sub.c_str());
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, INTERFACES, L"Kro Own Value");
        if (!had_interfaces_) RegDeleteTreeW(HKEY_LOCAL_MACHINE, INTERFACES);
    }

    static std::vector<std::wstring> subkeys() {
        return {std::wstring(INTERFACES) + L"\\{kro-test-1}",
                std::wstring(INTERFACES) + L"\\{kro-test-2}"};
    }

    static LSTATUS set(const std::wstring& key, const wchar_t* name, DWORD value) {
        return RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, REG_DWORD, &value,
                               sizeof value);
    }

    static std::optional<RegValue> value(const std::wstring& key, const wchar_t* name) {
        return read_value(HKEY_LOCAL_MACHINE, key.c_str(), name);
    }

    bool had_interfaces_ = false;
};

TEST_F(Nagle, BothValuesOnEveryInterfaceAndGoneAgainOnUndo) {
    EXPECT_EQ(run("disable_nagle", true), Outcome::exited(0));
    for (const std::wstring& sub : subkeys()) {
        EXPECT_EQ(value(sub, L"TcpAckFrequency"), dword(1));
        EXPECT_EQ(value(sub, L"TCPNoDelay"), dword(1));
    }
    EXPECT_EQ(value(INTERFACES, L"TcpAckFrequency"), std::nullopt)
        << "the interfaces key itself is no interface";

    // One interface has lost a value in the meantime: nothing to delete
    // there is no failure.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, subkeys()[1].c_str(), L"TCPNoDelay");
    EXPECT_EQ(run("disable_nagle", false), Outcome::exited(0));
    for (const std::wstring& sub : subkeys()) {
        EXPECT_EQ(value(sub, L"TcpAckFrequency"), std::nullopt);
        EXPECT_EQ(value(sub, L"TCPNoDelay"), std::nullopt);
        EXPECT_EQ(value(sub, L"Kept"), dword(7)) << "other values stay";
    }
    EXPECT_EQ(run("disable_nagle", false), Outcome::exited(0)) << "an undo with nothing to delete";
}

TEST_F(Nagle, ApplyFailsWithoutTheInterfacesKey) {
    if (had_interfaces_) GTEST_SKIP() << "the prefix has interfaces of its own";
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, INTERFACES);
    EXPECT_EQ(run("disable_nagle", true), Outcome::exited(1));
}

// The update cache in the prefix's own Windows folder.
class UpdateCache : public SystemCommands {
  protected:
    void SetUp() override {
        SystemCommands::SetUp();
        if (IsSkipped()) return;
        std::wstring root(MAX_PATH, L'\0');
        root.resize(GetEnvironmentVariableW(L"SystemRoot", root.data(), MAX_PATH));
        const auto cache = std::filesystem::path(root) / L"SoftwareDistribution";
        const auto moved = std::filesystem::path(root) / L"SoftwareDistribution.kro-old";
        // Only folders this test made are ever removed again.
        ASSERT_FALSE(std::filesystem::exists(cache)) << "the prefix has an update cache";
        ASSERT_FALSE(std::filesystem::exists(moved));
        cache_ = cache;
        moved_ = moved;
    }

    void TearDown() override {
        std::error_code ignored;
        if (!cache_.empty()) std::filesystem::remove_all(cache_, ignored);
        if (!moved_.empty()) std::filesystem::remove_all(moved_, ignored);
    }

    static void make(const std::filesystem::path& folder, const char* file) {
        std::filesystem::create_directories(folder / "sub");
        touch(folder / "sub" / file);
    }

    // cryptsvc is left alone; UsoSvc would start wuauserv again.
    const std::vector<std::string> STOP = {"net stop UsoSvc", "net stop wuauserv", "net stop bits"};
    const std::vector<std::string> START = {"net start bits", "net start wuauserv",
                                            "net start UsoSvc"};
    const std::vector<std::string> STOP_AND_START = joined({STOP, START});

    static std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }
    std::filesystem::path cache_;
    std::filesystem::path moved_;
};

TEST_F(UpdateCache, IsMovedAsideReplacingTheEarlierCopy) {
    make(cache_, "current");
    make(moved_, "earlier");
    EXPECT_EQ(run("fix_windows_update", true), Outcome::exited(0));
    EXPECT_EQ(tools.log(), STOP_AND_START);
    EXPECT_FALSE(std::filesystem::exists(cache_));
    EXPECT_TRUE(std::filesystem::exists(moved_ / "sub" / "current"));
    EXPECT_FALSE(std::filesystem::exists(moved_ / "sub" / "earlier"));
}

// Services that were not running (net stop fails) do not keep the cache.
TEST_F(UpdateCache, IsMovedWhenTheServicesWereAlreadyStopped) {
    make(cache_, "current");
    const ScopedEnv statuses("KRO_STANDIN_EXIT", "2 net stop");
    EXPECT_EQ(run("fix_windows_update", true), Outcome::exited(0));
    EXPECT_EQ(tools.log(), STOP_AND_START);
    EXPECT_TRUE(std::filesystem::exists(moved_ / "sub" / "current"));
}

// Nothing to move is a failure, the earlier copy stays, and the services are
// started again all the same.
TEST_F(UpdateCache, WithoutACacheFailsAndStillStartsTheServices) {
    make(moved_, "earlier");
    EXPECT_EQ(run("fix_windows_update", true), Outcome::exited(1));
    EXPECT_EQ(tools.log(), STOP_AND_START);
    EXPECT_TRUE(std::filesystem::exists(moved_ / "sub" / "earlier"));
}

// A rename refused (here: the earlier copy cannot be removed, a file in it
// being held without sharing, so its name stays taken) is tried five times,
// a second apart, then fails; the services are started again all the same.
TEST_F(UpdateCache, ARefusedRenameIsTriedFiveTimesThenFails) {
    make(cache_, "current");
    make(moved_, "earlier");
    const std::filesystem::path held_file = moved_ / "sub" / "earlier";
    const HANDLE held = CreateFileW(held_file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const Outcome outcome = run("fix_windows_update", true);
    CloseHandle(held);
    EXPECT_EQ(outcome, Outcome::exited(1));
    const std::vector<std::string> pauses(4, "ping -n 2 127.0.0.1");
    EXPECT_EQ(tools.log(), joined({STOP, pauses, START}));
    EXPECT_TRUE(std::filesystem::exists(cache_ / "sub" / "current"));
}

}  // namespace
}  // namespace kro
