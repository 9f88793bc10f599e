#include <gtest/gtest.h>

#include <map>
#include <set>

#include "changes/run_action.h"
#include "changes/tweak_table.h"
#include "recording_runner.h"

namespace kro {
namespace {

struct Expected {
    std::string_view name;
    std::string_view kind;
    std::string_view via;  // runner operation on true
    std::string_view on_true;
    std::string_view on_false;  // empty: nothing is started
};

// Every command line written out in full, as the interpreter must receive it.
const Expected EXPECTED[] =
    {
        {"disable_menu_delay", "registry", "run_reg_command",
         R"(reg add "HKCU\Control Panel\Desktop" /v MenuShowDelay /t REG_SZ /d 0 /f)",
         R"(reg add "HKCU\Control Panel\Desktop" /v MenuShowDelay /t REG_SZ /d 400 /f)"},
        {"disable_mouse_hover", "registry", "run_reg_command",
         R"(reg add "HKCU\Control Panel\Mouse" /v MouseHoverTime /t REG_SZ /d 0 /f)",
         R"(reg add "HKCU\Control Panel\Mouse" /v MouseHoverTime /t REG_SZ /d 400 /f)"},
        {"disable_aero_shake", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced" /v DisallowShaking /t REG_DWORD /d 1 /f)",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced" /v DisallowShaking /t REG_DWORD /d 0 /f)"},
        {"disable_auto_tray", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer" /v EnableAutoTray /t REG_DWORD /d 0 /f)",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer" /v EnableAutoTray /t REG_DWORD /d 1 /f)"},
        {"disable_cortana", "registry", "run_reg_command",
         R"(reg add "HKLM\SOFTWARE\Policies\Microsoft\Windows\Windows Search" /v AllowCortana /t REG_DWORD /d 0 /f)",
         R"(reg add "HKLM\SOFTWARE\Policies\Microsoft\Windows\Windows Search" /v AllowCortana /t REG_DWORD /d 1 /f)"},
        {"disable_remote_assistance", "registry", "run_reg_command",
         R"(reg add "HKLM\SYSTEM\CurrentControlSet\Control\Remote Assistance" /v fAllowToGetHelp /t REG_DWORD /d 0 /f)",
         R"(reg add "HKLM\SYSTEM\CurrentControlSet\Control\Remote Assistance" /v fAllowToGetHelp /t REG_DWORD /d 1 /f)"},
        {"optimize_startup", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Serialize" /v StartupDelayInMSec /t REG_DWORD /d 0 /f)",
         R"(reg delete "HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Serialize" /v StartupDelayInMSec /f)"},
        {"disable_visual_effects", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\VisualEffects" /v VisualFXSetting /t REG_DWORD /d 2 /f)",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\VisualEffects" /v VisualFXSetting /t REG_DWORD /d 0 /f)"},
        {"disable_fast_startup", "registry", "run_reg_command",
         R"(reg add "HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Power" /v HiberbootEnabled /t REG_DWORD /d 0 /f)",
         R"(reg add "HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Power" /v HiberbootEnabled /t REG_DWORD /d 1 /f)"},
        {"enable_game_mode", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Microsoft\GameBar" /v AutoGameModeEnabled /t REG_DWORD /d 1 /f)",
         R"(reg add "HKCU\Software\Microsoft\GameBar" /v AutoGameModeEnabled /t REG_DWORD /d 0 /f)"},
        {"disable_location", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\CapabilityAccessManager\ConsentStore\location" /v Value /t REG_SZ /d Deny /f)",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\CapabilityAccessManager\ConsentStore\location" /v Value /t REG_SZ /d Allow /f)"},
        {"disable_advertising_id", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\AdvertisingInfo" /v Enabled /t REG_DWORD /d 0 /f)",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\AdvertisingInfo" /v Enabled /t REG_DWORD /d 1 /f)"},
        {"disable_activity_history", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Policies\Microsoft\Windows\System" /v PublishUserActivities /t REG_DWORD /d 0 /f)",
         R"(reg add "HKCU\Software\Policies\Microsoft\Windows\System" /v PublishUserActivities /t REG_DWORD /d 1 /f)"},
        {"disable_feedback", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Microsoft\Siuf\Rules" /v NumberOfSIUFInPeriod /t REG_DWORD /d 0 /f)",
         R"(reg delete "HKCU\Software\Microsoft\Siuf\Rules" /v NumberOfSIUFInPeriod /f)"},
        {"disable_diagnostics", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Policies\Microsoft\Windows\DataCollection" /v AllowTelemetry /t REG_DWORD /d 0 /f)",
         R"(reg add "HKCU\Software\Policies\Microsoft\Windows\DataCollection" /v AllowTelemetry /t REG_DWORD /d 3 /f)"},
        {"disable_qos", "registry", "run_reg_command",
         R"(reg add "HKLM\SOFTWARE\Policies\Microsoft\Windows\Psched" /v NonBestEffortLimit /t REG_DWORD /d 0 /f)",
         R"(reg delete "HKLM\SOFTWARE\Policies\Microsoft\Windows\Psched" /v NonBestEffortLimit /f)"},
        {"disable_action_center", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Policies\Microsoft\Windows\Explorer" /v DisableNotificationCenter /t REG_DWORD /d 1 /f)",
         R"(reg add "HKCU\Software\Policies\Microsoft\Windows\Explorer" /v DisableNotificationCenter /t REG_DWORD /d 0 /f)"},
        {"disable_toast", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\PushNotifications" /v ToastEnabled /t REG_DWORD /d 0 /f)",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\PushNotifications" /v ToastEnabled /t REG_DWORD /d 1 /f)"},
        {"disable_lock_screen_notif", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Notifications\Settings" /v NOC_GLOBAL_SETTING_ALLOW_TOASTS_ABOVE_LOCK /t REG_DWORD /d 0 /f)",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Notifications\Settings" /v NOC_GLOBAL_SETTING_ALLOW_TOASTS_ABOVE_LOCK /t REG_DWORD /d 1 /f)"},
        {"disable_app_notifications", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\PushNotifications" /v ToastEnabled /t REG_DWORD /d 0 /f)",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\PushNotifications" /v ToastEnabled /t REG_DWORD /d 1 /f)"},
        {"disable_system_notifications", "registry", "run_reg_command",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Notifications\Settings" /v NOC_GLOBAL_SETTING_ALLOW_NOTIFICATION_SOUND /t REG_DWORD /d 0 /f)",
         R"(reg add "HKCU\Software\Microsoft\Windows\CurrentVersion\Notifications\Settings" /v NOC_GLOBAL_SETTING_ALLOW_NOTIFICATION_SOUND /t REG_DWORD /d 1 /f)"},
        {"disable_notification_sound", "registry", "run_reg_command",
         R"(reg add "HKCU\AppEvents\Schemes\Apps\.Default\Notification.Default\.Current" /ve /t REG_SZ /d "" /f)",
         R"(reg add "HKCU\AppEvents\Schemes\Apps\.Default\Notification.Default\.Current" /ve /t REG_SZ /d "%SystemRoot%\Media\Windows Notify System Generic.wav" /f)"},
        {"set_high_performance", "two-way", "run_cmd",
         "powercfg /setactive 8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c",
         "powercfg /setactive 381b4222-f694-41f0-9685-ff5bb260df2e"},
        {"disable_hibernation", "two-way", "run_cmd", "powercfg /hibernate off",
         "powercfg /hibernate on"},
        {"optimize_ssd", "one-shot", "run_cmd", "fsutil behavior set DisableDeleteNotify 0", ""},
        {"clear_cache", "one-shot", "run_cmd", "ipconfig /flushdns", ""},
        {"reset_network", "one-shot", "run_cmd",
         "ipconfig /flushdns & ipconfig /release & ipconfig /renew", ""},
        {"repair_windows_store", "one-shot", "run_cmd", "wsreset.exe", ""},
        {"clean_temp_files", "in-process", "run_in_process", R"(empty <LocalAppData>\Temp)", ""},
        {"clean_recycle_bin", "one-shot", "run_cmd",
         R"("%SystemRoot%\System32\WindowsPowerShell\v1.0\powershell.exe" -NoProfile -NonInteractive -command "Clear-RecycleBin -Force -ErrorAction SilentlyContinue; if ((New-Object -ComObject Shell.Application).Namespace(10).Items().Count) { exit 1 }")",
         ""},
        {"clean_prefetch", "in-process", "run_in_process", R"(empty <Windows>\Prefetch)", ""},
        {"clean_dns_cache", "one-shot", "run_cmd", "ipconfig /flushdns", ""},
        {"clean_event_logs", "one-shot", "run_cmd", "wevtutil cl System && wevtutil cl Application",
         ""},
        {"clean_thumbnail_cache", "in-process", "run_in_process",
         R"(remove <LocalAppData>\Microsoft\Windows\Explorer\thumbcache_*.db)", ""},
        {"optimize_tcp", "one-shot", "run_cmd", "netsh int tcp set global autotuninglevel=normal",
         ""},
        {"reset_winsock", "one-shot", "run_cmd", "netsh winsock reset", ""},
        {"create_restore_point", "direct", "launch_hidden",
         R"("%SystemRoot%\System32\WindowsPowerShell\v1.0\powershell.exe" -NoProfile -NonInteractive -Command "Checkpoint-Computer -Description 'KRO Optimizer' -RestorePointType 'MODIFY_SETTINGS' -WarningAction Stop")",
         ""},
        {"run_sfc_scan", "direct", "launch_hidden", "sfc /scannow", ""},
        {"run_dism_repair", "direct", "launch_hidden", "DISM /Online /Cleanup-Image /RestoreHealth",
         ""},
        {"check_disk", "direct", "launch_hidden", "fsutil dirty set C:", ""},
        {"disable_windows_search", "two-way", "run_cmd",
         R"(sc config WSearch start= disabled & if not errorlevel 1 (sc stop WSearch >nul 2>&1 & exit /b 0))",
         R"(sc config WSearch start= delayed-auto & if not errorlevel 1 (sc start WSearch >nul 2>&1 & exit /b 0))"},
        {"disable_superfetch", "two-way", "run_cmd",
         R"(sc config SysMain start= disabled & if not errorlevel 1 (sc stop SysMain >nul 2>&1 & exit /b 0))",
         R"(sc config SysMain start= auto & if not errorlevel 1 (sc start SysMain >nul 2>&1 & exit /b 0))"},
        {"disable_print_spooler", "two-way", "run_cmd",
         R"(sc config Spooler start= disabled & if not errorlevel 1 (sc stop Spooler >nul 2>&1 & exit /b 0))",
         R"(sc config Spooler start= auto & if not errorlevel 1 (sc start Spooler >nul 2>&1 & exit /b 0))"},
        {"disable_telemetry", "two-way", "run_cmd",
         R"(sc config DiagTrack start= disabled & if not errorlevel 1 (sc stop DiagTrack >nul 2>&1 & reg add "HKLM\SOFTWARE\Policies\Microsoft\Windows\DataCollection" /v AllowTelemetry /t REG_DWORD /d 0 /f))", R"(sc config DiagTrack start= auto & if not errorlevel 1 (sc start DiagTrack >nul 2>&1 & reg delete "HKLM\SOFTWARE\Policies\Microsoft\Windows\DataCollection" /v AllowTelemetry /f >nul 2>&1 & reg query "HKLM\SOFTWARE\Policies\Microsoft\Windows\DataCollection" /v AllowTelemetry >nul 2>&1 & (if errorlevel 1 exit /b 0) & exit /b 1))"},
        {"disable_nagle", "two-way", "run_cmd",
         R"(reg query "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces" >nul & (if errorlevel 1 exit /b 1) & for /f "tokens=8 delims=\" %i in ('reg query "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces"') do (reg add "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\%i" /v TcpAckFrequency /t REG_DWORD /d 1 /f & (if errorlevel 1 exit /b 1) & reg add "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\%i" /v TCPNoDelay /t REG_DWORD /d 1 /f & (if errorlevel 1 exit /b 1)))",
         R"((for /f "tokens=8 delims=\" %i in ('reg query "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces"') do (reg query "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\%i" /v TcpAckFrequency >nul 2>&1 & (if not errorlevel 1 (reg delete "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\%i" /v TcpAckFrequency /f & if errorlevel 1 exit /b 1)) & reg query "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\%i" /v TCPNoDelay >nul 2>&1 & (if not errorlevel 1 (reg delete "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\%i" /v TCPNoDelay /f & if errorlevel 1 exit /b 1)))) & exit /b 0)"},
        {"fix_windows_update", "one-shot",
         "run_cmd", R"(net stop UsoSvc & net stop wuauserv & net stop bits & (if exist "%SystemRoot%\SoftwareDistribution\" ((if exist "%SystemRoot%\SoftwareDistribution.kro-old\" rd /s /q "%SystemRoot%\SoftwareDistribution.kro-old") & (for /l %n in (1,1,5) do if exist "%SystemRoot%\SoftwareDistribution\" (ren "%SystemRoot%\SoftwareDistribution" SoftwareDistribution.kro-old & if exist "%SystemRoot%\SoftwareDistribution\" if %n lss 5 ping -n 2 127.0.0.1 >nul)) & (if not exist "%SystemRoot%\SoftwareDistribution\" (net start bits & net start wuauserv & net start UsoSvc & exit /b 0)))) & net start bits & net start wuauserv & net start UsoSvc & exit /b 1)",
         ""},
        {"optimize_dns", "registry", "run_reg_command",
         R"(reg add "HKLM\SYSTEM\CurrentControlSet\Services\Dnscache\Parameters" /v MaxNegativeCacheTtl /t REG_DWORD /d 0 /f)",
         R"(reg delete "HKLM\SYSTEM\CurrentControlSet\Services\Dnscache\Parameters" /v MaxNegativeCacheTtl /f)"},
        {"increase_mtu", "none", "", "", ""},
};

std::vector<test::RecordingRunner::Call> calls_of(std::string_view name, bool e) {
    test::RecordingRunner runner;
    run_action(*find_action(name), e, runner);
    return runner.calls;
}

TEST(TweakTable, HoldsExactlyTheFortyEightActionsByName) {
    ASSERT_EQ(std::size(EXPECTED), 48u);
    ASSERT_EQ(TWEAK_ACTIONS.size(), 48u);
    std::set<std::string_view> names;
    for (const TweakAction& a : TWEAK_ACTIONS) names.insert(a.name);
    EXPECT_EQ(names.size(), 48u);
    for (const Expected& x : EXPECTED) EXPECT_TRUE(names.count(x.name)) << x.name;
}

TEST(TweakTable, KindsAreDistributedAsDesigned) {
    std::map<std::string_view, int> per_kind;
    for (const TweakAction& a : TWEAK_ACTIONS) ++per_kind[kind_name(a.kind)];
    EXPECT_EQ(per_kind["registry"], 23);
    EXPECT_EQ(per_kind["two-way"], 7);
    EXPECT_EQ(per_kind["one-shot"], 10);
    EXPECT_EQ(per_kind["in-process"], 3);
    EXPECT_EQ(per_kind["direct"], 4);
    EXPECT_EQ(per_kind["none"], 1);
}

class EveryAction : public testing::TestWithParam<Expected> {};

TEST_P(EveryAction, StartsExactlyItsCommandLineForEachFlag) {
    const Expected& x = GetParam();
    const ActionRef a = find_action(x.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(kind_name(a->kind), x.kind);

    const auto on = calls_of(x.name, true);
    if (x.on_true.empty()) {
        EXPECT_TRUE(on.empty());
    } else {
        ASSERT_EQ(on.size(), 1u);
        EXPECT_EQ(on[0].op, x.via);
        EXPECT_EQ(on[0].command, x.on_true);
        EXPECT_TRUE(on[0].enable);
    }

    const auto off = calls_of(x.name, false);
    if (x.on_false.empty()) {
        EXPECT_TRUE(off.empty()) << "false must start nothing for " << x.name;
    } else {
        ASSERT_EQ(off.size(), 1u);
        EXPECT_EQ(off[0].op, x.via);
        EXPECT_EQ(off[0].command, x.on_false);
        // The flag handed to run_reg_command is the action's own flag.
        if (x.via == "run_reg_command") {
            EXPECT_FALSE(off[0].enable);
        }
    }
}

TEST_P(EveryAction, SameFlagTwiceStartsTheSameCommandTwice) {
    const Expected& x = GetParam();
    test::RecordingRunner runner;
    run_action(*find_action(x.name), true, runner);
    run_action(*find_action(x.name), true, runner);
    if (x.on_true.empty()) {
        EXPECT_TRUE(runner.calls.empty());
    } else {
        ASSERT_EQ(runner.calls.size(), 2u);
        EXPECT_EQ(runner.calls[0], runner.calls[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryAction, testing::ValuesIn(EXPECTED),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TweakTable, ToastAndAppNotificationsStartIdenticalCommands) {
    for (bool e : {true, false}) {
        EXPECT_EQ(calls_of("disable_toast", e), calls_of("disable_app_notifications", e));
    }
    EXPECT_EQ(calls_of("clear_cache", true), calls_of("clean_dns_cache", true));
}

TEST(TweakTable, MenuDelayRevertWritesTheString400) {
    const auto off = calls_of("disable_menu_delay", false);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_NE(off[0].command.find("/t REG_SZ /d 400 /f"), std::string::npos);
}

TEST(RunAction, RestorePointSwallowsAFailedStartAndReportsIt) {
    test::RecordingRunner runner;
    const ActionRef a = find_action("create_restore_point");
    runner.fail_to_start.insert(std::string(invocation(*a, true)->command));
    std::vector<Outcome> seen;
    EXPECT_NO_THROW(run_action(*a, true, runner, [&](Outcome o) { seen.push_back(o); }));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].started);
}

TEST(RunAction, OtherDirectLaunchesPassAFailedStartOn) {
    for (std::string_view name : {"run_sfc_scan", "run_dism_repair", "check_disk"}) {
        test::RecordingRunner runner;
        const ActionRef a = find_action(name);
        runner.fail_to_start.insert(std::string(invocation(*a, true)->command));
        EXPECT_THROW(run_action(*a, true, runner), std::runtime_error) << name;
    }
}

TEST(RunAction, AWorkerThatCannotBeCreatedPassesTheFailureOn) {
    test::RecordingRunner runner;
    const ActionRef a = find_action("disable_location");
    runner.fail_to_start.insert(invocation(*a, true)->command);
    EXPECT_THROW(run_action(*a, true, runner), std::runtime_error);
}

TEST(RunAction, ReportsAtOnceWhereNothingIsStarted) {
    const std::pair<std::string_view, bool> calls[] = {
        {"increase_mtu", true}, {"clean_prefetch", false}, {"check_disk", false}};
    for (const auto& [name, e] : calls) {
        test::RecordingRunner runner;
        runner.hold = true;
        std::vector<Outcome> seen;
        run_action(*find_action(name), e, runner, [&](Outcome o) { seen.push_back(o); });
        EXPECT_TRUE(runner.calls.empty()) << name;
        ASSERT_EQ(seen.size(), 1u) << name;
        EXPECT_TRUE(seen[0].ok()) << name;
    }
}

// A direct launch is no longer taken for a success: its outcome is what the
// runner reports once the command has ended.
TEST(RunAction, DirectLaunchesReportTheEndOfTheirCommand) {
    for (std::string_view name :
         {"create_restore_point", "run_sfc_scan", "run_dism_repair", "check_disk"}) {
        test::RecordingRunner runner;
        runner.hold = true;
        runner.exit_status = [](const std::string&) { return 3; };
        std::vector<Outcome> seen;
        run_action(*find_action(name), true, runner, [&](Outcome o) { seen.push_back(o); });
        EXPECT_TRUE(seen.empty()) << name << " reported before its command ended";
        runner.release_all();
        ASSERT_EQ(seen.size(), 1u) << name;
        EXPECT_EQ(seen[0], Outcome::exited(3)) << name;
    }
}

// What an exit status means is the action's own: DISM's "repaired, restart
// needed" (3010, 1641) is success for it alone, and -1, which the runner
// reports when waiting for a process or reading its status failed, is a
// failure everywhere. The status itself is passed on as it was.
TEST(RunAction, AnExitStatusMeansWhatTheActionSays) {
    struct Case {
        std::string_view action;
        int status;
        bool ok;
    };
    const Case cases[] = {
        {"run_dism_repair", 3010, true},     {"run_dism_repair", 1641, true},
        {"run_dism_repair", 0, true},        {"run_dism_repair", 2, false},
        {"run_dism_repair", -1, false},      {"run_sfc_scan", 3010, false},
        {"check_disk", 1641, false},         {"create_restore_point", 3010, false},
        {"fix_windows_update", 3010, false}, {"disable_location", 1641, false},
        {"disable_location", -1, false},
    };
    for (const Case& c : cases) {
        test::RecordingRunner runner;
        runner.exit_status = [&c](const std::string&) { return c.status; };
        std::vector<Outcome> seen;
        run_action(*find_action(c.action), true, runner, [&](Outcome o) { seen.push_back(o); });
        ASSERT_EQ(seen.size(), 1u) << c.action;
        EXPECT_EQ(seen[0].ok(), c.ok) << c.action << " ended with " << c.status;
        EXPECT_EQ(seen[0].exit_status, c.status) << c.action;
    }
}

// Nothing is answered on a command's standard input: an answer would depend
// on the system's language.
TEST(RunAction, NoCommandIsGivenInput) {
    for (const TweakAction& a : TWEAK_ACTIONS) {
        for (const bool e : {true, false}) {
            for (const auto& call : calls_of(a.name, e)) EXPECT_EQ(call.input, "") << a.name;
        }
    }
}

TEST(TweakTable, EveryActionRunsInItsPhase) {
    const std::map<Phase, std::set<std::string_view>> outside_settings = {
        {Phase::guard, {"create_restore_point"}},
        {Phase::cleanup,
         {"clear_cache", "clean_dns_cache", "clean_temp_files", "clean_recycle_bin",
          "clean_prefetch", "clean_thumbnail_cache", "clean_event_logs", "repair_windows_store"}},
        {Phase::repair, {"fix_windows_update", "run_dism_repair", "run_sfc_scan", "check_disk"}},
        {Phase::network, {"reset_network"}},
    };
    for (const TweakAction& a : TWEAK_ACTIONS) {
        Phase expected = Phase::settings;
        for (const auto& [phase, names] : outside_settings) {
            if (names.count(a.name) != 0) expected = phase;
        }
        EXPECT_EQ(phase_name(a.phase), phase_name(expected)) << a.name;
    }
}

}  // namespace
}  // namespace kro
