#pragma once

#include "changes/tweak_action.h"

namespace kro {

namespace detail {
constexpr TweakAction reg(std::string_view name, std::string_view key, std::string_view value,
                          std::string_view type, std::string_view on, std::string_view off) {
    return {.name = name,
            .kind = ActionKind::registry,
            .key = key,
            .value = value,
            .type = type,
            .on = on,
            .off = off};
}
constexpr TweakAction reg_deleted_on_revert(std::string_view name, std::string_view key,
                                            std::string_view value, std::string_view type) {
    return {.name = name,
            .kind = ActionKind::registry,
            .key = key,
            .value = value,
            .type = type,
            .on = "0",
            .shape = RegistryShape::delete_revert};
}
constexpr TweakAction reg_default(std::string_view name, std::string_view key, std::string_view on,
                                  std::string_view off) {
    return {.name = name,
            .kind = ActionKind::registry,
            .key = key,
            .type = "REG_SZ",
            .on = on,
            .off = off,
            .shape = RegistryShape::default_value};
}
constexpr TweakAction two_way(std::string_view name, std::string_view prefix, std::string_view on,
                              std::string_view off) {
    return {.name = name, .kind = ActionKind::two_way, .command = prefix, .on = on, .off = off};
}
constexpr TweakAction two_commands(std::string_view name, std::string_view on,
                                   std::string_view off) {
    return two_way(name, {}, on, off);
}
constexpr TweakAction one_shot(std::string_view name, std::string_view command) {
    return {.name = name, .kind = ActionKind::one_shot, .command = command};
}
constexpr TweakAction direct(std::string_view name, std::string_view command,
                             bool tolerate_start_failure = false, std::string_view input = {}) {
    return {.name = name,
            .kind = ActionKind::direct,
            .command = command,
            .tolerate_start_failure = tolerate_start_failure,
            .input = input};
}
constexpr TweakAction in_process(std::string_view name, InProcessStep step, std::string_view what) {
    return {.name = name, .kind = ActionKind::in_process, .command = what, .step = step};
}
constexpr TweakAction on_system_drive(TweakAction action) {
    action.argument = Argument::system_drive;
    return action;
}
constexpr TweakAction no_command(std::string_view name) {
    return {.name = name};
}
// The same action, whose command also succeeded when it ends with one of
// `statuses` (besides 0).
constexpr TweakAction succeeding_also_on(std::array<int, 2> statuses, TweakAction action) {
    action.success_codes = statuses;
    return action;
}
// The same action, run in `phase` instead of with the settings.
constexpr TweakAction in_phase(Phase phase, TweakAction action) {
    action.phase = phase;
    return action;
}

inline constexpr std::string_view EXPLORER =
    R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer)";
inline constexpr std::string_view PUSH =
    R"(HKCU\Software\Microsoft\Windows\CurrentVersion\PushNotifications)";
inline constexpr std::string_view NOTIFY_SETTINGS =
    R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Notifications\Settings)";
}  // namespace detail

// Every change the program can make, in one table. Command texts are exactly
// what the interpreter receives: backslashes, percent signs and quotes are
// literal characters.
inline constexpr std::array
    TWEAK_ACTIONS =
        {
            // Registry settings.
            detail::reg("disable_menu_delay", R"(HKCU\Control Panel\Desktop)", "MenuShowDelay",
                        "REG_SZ", "0", "400"),
            detail::reg("disable_mouse_hover", R"(HKCU\Control Panel\Mouse)", "MouseHoverTime",
                        "REG_SZ", "0", "400"),
            detail::reg("disable_aero_shake",
                        R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced)",
                        "DisallowShaking", "REG_DWORD", "1", "0"),
            detail::reg("disable_auto_tray", detail::EXPLORER, "EnableAutoTray", "REG_DWORD", "0",
                        "1"),
            detail::reg("disable_cortana",
                        R"(HKLM\SOFTWARE\Policies\Microsoft\Windows\Windows Search)",
                        "AllowCortana", "REG_DWORD", "0", "1"),
            detail::reg("disable_remote_assistance",
                        R"(HKLM\SYSTEM\CurrentControlSet\Control\Remote Assistance)",
                        "fAllowToGetHelp", "REG_DWORD", "0", "1"),
            detail::reg_deleted_on_revert(
                "optimize_startup",
                R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Serialize)",
                "StartupDelayInMSec", "REG_DWORD"),
            detail::reg("disable_visual_effects",
                        R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\VisualEffects)",
                        "VisualFXSetting", "REG_DWORD", "2", "0"),
            detail::reg("disable_fast_startup",
                        R"(HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Power)",
                        "HiberbootEnabled", "REG_DWORD", "0", "1"),
            detail::reg("enable_game_mode", R"(HKCU\Software\Microsoft\GameBar)",
                        "AutoGameModeEnabled", "REG_DWORD", "1", "0"),
            detail::reg(
                "disable_location",
                R"(HKCU\Software\Microsoft\Windows\CurrentVersion\CapabilityAccessManager\ConsentStore\location)",
                "Value", "REG_SZ", "Deny", "Allow"),
            detail::reg("disable_advertising_id",
                        R"(HKCU\Software\Microsoft\Windows\CurrentVersion\AdvertisingInfo)",
                        "Enabled", "REG_DWORD", "0", "1"),
            detail::reg("disable_activity_history",
                        R"(HKCU\Software\Policies\Microsoft\Windows\System)",
                        "PublishUserActivities", "REG_DWORD", "0", "1"),
            detail::reg_deleted_on_revert("disable_feedback",
                                          R"(HKCU\Software\Microsoft\Siuf\Rules)",
                                          "NumberOfSIUFInPeriod", "REG_DWORD"),
            detail::reg("disable_diagnostics",
                        R"(HKCU\Software\Policies\Microsoft\Windows\DataCollection)",
                        "AllowTelemetry", "REG_DWORD", "0", "3"),
            detail::reg_deleted_on_revert("disable_qos",
                                          R"(HKLM\SOFTWARE\Policies\Microsoft\Windows\Psched)",
                                          "NonBestEffortLimit", "REG_DWORD"),
            detail::reg("disable_action_center",
                        R"(HKCU\Software\Policies\Microsoft\Windows\Explorer)",
                        "DisableNotificationCenter", "REG_DWORD", "1", "0"),
            detail::reg("disable_toast", detail::PUSH, "ToastEnabled", "REG_DWORD", "0", "1"),
            detail::reg("disable_lock_screen_notif", detail::NOTIFY_SETTINGS,
                        "NOC_GLOBAL_SETTING_ALLOW_TOASTS_ABOVE_LOCK", "REG_DWORD", "0", "1"),
            detail::reg("disable_app_notifications", detail::PUSH, "ToastEnabled", "REG_DWORD", "0",
                        "1"),
            detail::reg("disable_system_notifications", detail::NOTIFY_SETTINGS,
                        "NOC_GLOBAL_SETTING_ALLOW_NOTIFICATION_SOUND", "REG_DWORD", "0", "1"),
            // A name that failed to resolve once resolves again as soon as it is back.
            detail::reg_deleted_on_revert(
                "optimize_dns", R"(HKLM\SYSTEM\CurrentControlSet\Services\Dnscache\Parameters)",
                "MaxNegativeCacheTtl", "REG_DWORD"),
            detail::reg_default(
                "disable_notification_sound",
                R"(HKCU\AppEvents\Schemes\Apps\.Default\Notification.Default\.Current)", "",
                R"(%SystemRoot%\Media\Windows Notify System Generic.wav)"),

            // Commands with a revert of their own.
            detail::two_way("set_high_performance", "powercfg /setactive",
                            "8c5e7fda-e8bf-4a96-9a85-a6e23a8c635c",
                            "381b4222-f694-41f0-9685-ff5bb260df2e"),
            detail::two_way("disable_hibernation", "powercfg /hibernate", "off", "on"),
            // TRIM on is Windows' own default, so there is nothing to revert to:
            // turning it off on undo would slowly wear an SSD down.
            detail::one_shot("optimize_ssd", "fsutil behavior set DisableDeleteNotify 0"),

            // Services: the start type is the change and decides the exit status; a
            // service that is already stopped, or already running, is no failure.
            // Written with `if errorlevel` rather than && and ||, which Wine's cmd
            // does not honour, so that the same lines can be checked there.
            detail::two_commands("disable_windows_search",
                                 "sc config WSearch start= disabled & if not errorlevel 1 (sc stop "
                                 "WSearch >nul 2>&1 & exit /b 0)",
                                 "sc config WSearch start= delayed-auto & if not errorlevel 1 (sc "
                                 "start WSearch >nul 2>&1 & exit /b 0)"),
            detail::two_commands("disable_superfetch",
                                 "sc config SysMain start= disabled & if not errorlevel 1 (sc stop "
                                 "SysMain >nul 2>&1 & exit /b 0)",
                                 "sc config SysMain start= auto & if not errorlevel 1 (sc start "
                                 "SysMain >nul 2>&1 & exit /b 0)"),
            detail::two_commands("disable_print_spooler",
                                 "sc config Spooler start= disabled & if not errorlevel 1 (sc stop "
                                 "Spooler >nul 2>&1 & exit /b 0)",
                                 "sc config Spooler start= auto & if not errorlevel 1 (sc start "
                                 "Spooler >nul 2>&1 & exit /b 0)"),
            // The service as above, then the machine policy decides the status. On
            // undo the policy must be gone afterwards, whoever removed it: a value
            // that was already absent (the action sits on two cards) is no failure.
            detail::two_commands(
                "disable_telemetry",
                R"(sc config DiagTrack start= disabled & if not errorlevel 1 (sc stop DiagTrack >nul 2>&1 & reg add "HKLM\SOFTWARE\Policies\Microsoft\Windows\DataCollection" /v AllowTelemetry /t REG_DWORD /d 0 /f))",
                R"(sc config DiagTrack start= auto & if not errorlevel 1 (sc start DiagTrack >nul 2>&1 & reg delete "HKLM\SOFTWARE\Policies\Microsoft\Windows\DataCollection" /v AllowTelemetry /f >nul 2>&1 & reg query "HKLM\SOFTWARE\Policies\Microsoft\Windows\DataCollection" /v AllowTelemetry >nul 2>&1 & (if errorlevel 1 exit /b 0) & exit /b 1))"),
            // Both values on every interface subkey (the eighth part of each subkey's
            // path as reg query lists it; the key's own line and values have fewer).
            // Undo deletes them where present: an absent value is no failure.
            // clang-format off
            detail::two_commands(
                "disable_nagle",
                R"(reg query "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces" >nul & (if errorlevel 1 exit /b 1) & for /f "tokens=8 delims=\" %i in ('reg query "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces"') do (reg add "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\%i" /v TcpAckFrequency /t REG_DWORD /d 1 /f & (if errorlevel 1 exit /b 1) & reg add "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\%i" /v TCPNoDelay /t REG_DWORD /d 1 /f & (if errorlevel 1 exit /b 1)))",
                R"((for /f "tokens=8 delims=\" %i in ('reg query "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces"') do (reg query "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\%i" /v TcpAckFrequency >nul 2>&1 & (if not errorlevel 1 (reg delete "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\%i" /v TcpAckFrequency /f & if errorlevel 1 exit /b 1)) & reg query "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\%i" /v TCPNoDelay >nul 2>&1 & (if not errorlevel 1 (reg delete "HKLM\SYSTEM\CurrentControlSet\Services\Tcpip\Parameters\Interfaces\%i" /v TCPNoDelay /f & if errorlevel 1 exit /b 1)))) & exit /b 0)"),
            // clang-format on

            // One-shot commands: nothing to revert.
            detail::in_phase(Phase::cleanup, detail::one_shot("clear_cache", "ipconfig /flushdns")),
            // Renew runs whatever release did (it may have released some adapters
            // and failed on others); renew's status is the line's.
            // Alone and last, after the repairs: it drops the connection, which
            // neither the settings beside it nor the update repair may lose.
            detail::in_phase(
                Phase::network,
                detail::one_shot("reset_network",
                                 "ipconfig /flushdns & ipconfig /release & ipconfig /renew")),
            detail::in_phase(Phase::cleanup,
                             detail::one_shot("repair_windows_store", "wsreset.exe")),
            // The folders are the system's, never the environment's, and the
            // program empties them itself: see platform/known_folders.h.
            detail::in_phase(Phase::cleanup,
                             detail::in_process("clean_temp_files", InProcessStep::temp_files,
                                                R"(empty <LocalAppData>\Temp)")),
            // An empty bin is no failure: what Clear-RecycleBin says is ignored, and
            // the status is whether anything is left in the bin (shell folder 10).
            // PowerShell as for the restore point below.
            detail::in_phase(
                Phase::cleanup,
                detail::one_shot(
                    "clean_recycle_bin",
                    R"("%SystemRoot%\System32\WindowsPowerShell\v1.0\powershell.exe" -NoProfile -NonInteractive -command "Clear-RecycleBin -Force -ErrorAction SilentlyContinue; if ((New-Object -ComObject Shell.Application).Namespace(10).Items().Count) { exit 1 }")")),
            detail::in_phase(Phase::cleanup,
                             detail::in_process("clean_prefetch", InProcessStep::prefetch,
                                                R"(empty <Windows>\Prefetch)")),
            detail::in_phase(Phase::cleanup,
                             detail::one_shot("clean_dns_cache", "ipconfig /flushdns")),
            detail::in_phase(Phase::cleanup,
                             detail::one_shot("clean_event_logs",
                                              "wevtutil cl System && wevtutil cl Application")),
            detail::in_phase(
                Phase::cleanup,
                detail::in_process(
                    "clean_thumbnail_cache", InProcessStep::thumbnail_cache,
                    R"(remove <LocalAppData>\Microsoft\Windows\Explorer\thumbcache_*.db)")),
            detail::one_shot("optimize_tcp", "netsh int tcp set global autotuninglevel=normal"),
            detail::one_shot("reset_winsock", "netsh winsock reset"),
            // Moves the update cache aside (replacing the copy an earlier run left)
            // while its services are stopped, and starts them again in every case;
            // the status says whether the folder was moved. UsoSvc goes first:
            // it starts wuauserv again on its own. The rename is tried up to five
            // times a second apart, for a service that lets go of the folder late.
            // cryptsvc is left alone: the cache does not need it stopped, and
            // stopping it asks about its dependent services.
            detail::
                in_phase(
                    Phase::repair, detail::one_shot("fix_windows_update", R"(net stop UsoSvc & net stop wuauserv & net stop bits & (if exist "%SystemRoot%\SoftwareDistribution\" ((if exist "%SystemRoot%\SoftwareDistribution.kro-old\" rd /s /q "%SystemRoot%\SoftwareDistribution.kro-old") & (for /l %n in (1,1,5) do if exist "%SystemRoot%\SoftwareDistribution\" (ren "%SystemRoot%\SoftwareDistribution" SoftwareDistribution.kro-old & if exist "%SystemRoot%\SoftwareDistribution\" if %n lss 5 ping -n 2 127.0.0.1 >nul)) & (if not exist "%SystemRoot%\SoftwareDistribution\" (net start bits & net start wuauserv & net start UsoSvc & exit /b 0)))) & net start bits & net start wuauserv & net start UsoSvc & exit /b 1)")),

            // Started straight by the queue; a worker waits for each. PowerShell is
            // named by its full path in the system's folder and never reads the
            // user's profile scripts (they run elevated here otherwise); -Command
            // needs no execution policy.
            detail::in_phase(
                Phase::guard,
                detail::direct(
                    "create_restore_point",
                    R"("%SystemRoot%\System32\WindowsPowerShell\v1.0\powershell.exe" -NoProfile -NonInteractive -Command "Checkpoint-Computer -Description 'KRO Optimizer' -RestorePointType 'MODIFY_SETTINGS' -WarningAction Stop")",
                    true)),
            // The repairs run in the order of their rows, whatever order they
            // were chosen in: the update cache first (its row above), since DISM
            // draws its sources from Windows Update; SFC then repairs from the
            // store DISM has mended; the disk check is only marked for the next
            // start.
            detail::in_phase(
                Phase::repair,
                // 3010 and 1641: repaired, and Windows must restart to finish.
                detail::succeeding_also_on(
                    {3010, 1641}, detail::direct("run_dism_repair",
                                                 "DISM /Online /Cleanup-Image /RestoreHealth"))),
            detail::in_phase(Phase::repair, detail::direct("run_sfc_scan", "sfc /scannow")),
            // Marks the drive of the Windows directory dirty, so that Windows
            // checks and repairs it at the next start: no question in any
            // language, no dismount.
            detail::in_phase(Phase::repair, detail::on_system_drive(
                                                detail::direct("check_disk", "fsutil dirty set"))),

            // Selectable like the others, but it starts nothing: Ethernet's default
            // of 1500 bytes is already the largest size that works without jumbo
            // frames the adapter must support, so no system-wide raise is safe.
            detail::no_command("increase_mtu"),
};

namespace detail {
// The index of the named action, or the table's size. An index rather than a
// pointer: GCC cannot fold a pointer's comparison with null at compile time
// in a sanitizer build.
constexpr std::size_t action_index(std::string_view name) {
    std::size_t i = 0;
    while (i < TWEAK_ACTIONS.size() && TWEAK_ACTIONS[i].name != name) ++i;
    return i;
}
}  // namespace detail

// Looks an action up by name; null when there is none.
constexpr ActionRef find_action(std::string_view name) {
    const std::size_t i = detail::action_index(name);
    return i < TWEAK_ACTIONS.size() ? &TWEAK_ACTIONS[i] : nullptr;
}

// Like find_action, for names written in the program's own tables: it runs
// at compile time, where an unknown name is a compile error at the use.
consteval ActionRef action(std::string_view name) {
    const std::size_t i = detail::action_index(name);
    if (i == TWEAK_ACTIONS.size()) throw "unknown tweak action";
    return &TWEAK_ACTIONS[i];
}

}  // namespace kro
