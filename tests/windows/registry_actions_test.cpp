// Every registry action, applied and then reverted through the change set and
// the real runner, run by the real reg.exe under the real cmd.exe; the value
// is read back through the registry API. Run only in a throwaway Wine prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "changes/change_set.h"
#include "changes/process_runner.h"
#include "changes/session.h"
#include "changes/tweak_table.h"
#include "process_testing.h"
#include "registry_values.h"
#include "session_testing.h"

namespace kro {
namespace {

using namespace kro::test;

// Reads SystemRoot into a MAX_PATH buffer and trims it to the length GetEnvironmentVariableW
// reports, giving the expanded media path (for example C:\windows\Media\...) that the revert of
// disable_notification_sound is expected to write back as plain REG_SZ.
std::wstring expanded_sound_path() {
    std::wstring root(MAX_PATH, L'\0');
    root.resize(GetEnvironmentVariableW(L"SystemRoot", root.data(), MAX_PATH));
    return root + L"\\Media\\Windows Notify System Generic.wav";
}

// One registry action and the value expected after apply (on) and after revert (off), compared by
// type and raw bytes through RegValue's defaulted equality.
struct Row {
    const char* action;
    HKEY root;
    const wchar_t* key;
    const wchar_t* value;  // null: the key's default value
    std::optional<RegValue> on;
    std::optional<RegValue> off;  // nullopt: the value is deleted
};

// gtest prints a parameter with this; only the action name is shown, which keeps failure messages
// short.
void PrintTo(const Row& r, std::ostream* os) {
    *os << r.action;
}

const wchar_t* const ADVANCED = LR"(Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced)";
const wchar_t* const EXPLORER = LR"(Software\Microsoft\Windows\CurrentVersion\Explorer)";
const wchar_t* const PUSH = LR"(Software\Microsoft\Windows\CurrentVersion\PushNotifications)";
const wchar_t* const NOTIFY =
    LR"(Software\Microsoft\Windows\CurrentVersion\Notifications\Settings)";

// Written out by hand from the product's table of registry actions, so that
// a wrong row in the program's own table shows here.
std::vector<Row> rows() {
    // Rebuilt on every call, and its order matters: RegistryFailure takes index 6 as
    // optimize_startup. disable_toast and disable_app_notifications share one value, which works
    // because each row runs in its own test.
    return {
        {"disable_menu_delay", HKEY_CURRENT_USER, LR"(Control Panel\Desktop)", L"MenuShowDelay",
         sz(L"0"), sz(L"400")},
        {"disable_mouse_hover", HKEY_CURRENT_USER, LR"(Control Panel\Mouse)", L"MouseHoverTime",
         sz(L"0"), sz(L"400")},
        {"disable_aero_shake", HKEY_CURRENT_USER, ADVANCED, L"DisallowShaking", dword(1), dword(0)},
        {"disable_auto_tray", HKEY_CURRENT_USER, EXPLORER, L"EnableAutoTray", dword(0), dword(1)},
        {"disable_cortana", HKEY_LOCAL_MACHINE,
         LR"(SOFTWARE\Policies\Microsoft\Windows\Windows Search)", L"AllowCortana", dword(0),
         dword(1)},
        {"disable_remote_assistance", HKEY_LOCAL_MACHINE,
         LR"(SYSTEM\CurrentControlSet\Control\Remote Assistance)", L"fAllowToGetHelp", dword(0),
         dword(1)},
        {"optimize_startup", HKEY_CURRENT_USER,
         LR"(Software\Microsoft\Windows\CurrentVersion\Explorer\Serialize)", L"StartupDelayInMSec",
         dword(0), std::nullopt},
        {"disable_visual_effects", HKEY_CURRENT_USER,
         LR"(Software\Microsoft\Windows\CurrentVersion\Explorer\VisualEffects)", L"VisualFXSetting",
         dword(2), dword(0)},
        {"disable_fast_startup", HKEY_LOCAL_MACHINE,
         LR"(SYSTEM\CurrentControlSet\Control\Session Manager\Power)", L"HiberbootEnabled",
         dword(0), dword(1)},
        {"enable_game_mode", HKEY_CURRENT_USER, LR"(Software\Microsoft\GameBar)",
         L"AutoGameModeEnabled", dword(1), dword(0)},
        {"disable_location", HKEY_CURRENT_USER,
         LR"(Software\Microsoft\Windows\CurrentVersion\CapabilityAccessManager\ConsentStore\location)",
         L"Value", sz(L"Deny"), sz(L"Allow")},
        {"disable_advertising_id", HKEY_CURRENT_USER,
         LR"(Software\Microsoft\Windows\CurrentVersion\AdvertisingInfo)", L"Enabled", dword(0),
         dword(1)},
        {"disable_activity_history", HKEY_CURRENT_USER,
         LR"(Software\Policies\Microsoft\Windows\System)", L"PublishUserActivities", dword(0),
         dword(1)},
        {"disable_feedback", HKEY_CURRENT_USER, LR"(Software\Microsoft\Siuf\Rules)",
         L"NumberOfSIUFInPeriod", dword(0), std::nullopt},
        {"disable_diagnostics", HKEY_CURRENT_USER,
         LR"(Software\Policies\Microsoft\Windows\DataCollection)", L"AllowTelemetry", dword(0),
         dword(3)},
        {"disable_qos", HKEY_LOCAL_MACHINE, LR"(SOFTWARE\Policies\Microsoft\Windows\Psched)",
         L"NonBestEffortLimit", dword(0), std::nullopt},
        {"disable_action_center", HKEY_CURRENT_USER,
         LR"(Software\Policies\Microsoft\Windows\Explorer)", L"DisableNotificationCenter", dword(1),
         dword(0)},
        {"disable_toast", HKEY_CURRENT_USER, PUSH, L"ToastEnabled", dword(0), dword(1)},
        {"disable_lock_screen_notif", HKEY_CURRENT_USER, NOTIFY,
         L"NOC_GLOBAL_SETTING_ALLOW_TOASTS_ABOVE_LOCK", dword(0), dword(1)},
        {"disable_app_notifications", HKEY_CURRENT_USER, PUSH, L"ToastEnabled", dword(0), dword(1)},
        {"disable_system_notifications", HKEY_CURRENT_USER, NOTIFY,
         L"NOC_GLOBAL_SETTING_ALLOW_NOTIFICATION_SOUND", dword(0), dword(1)},
        {"disable_notification_sound", HKEY_CURRENT_USER,
         LR"(AppEvents\Schemes\Apps\.Default\Notification.Default\.Current)", nullptr, sz(L""),
         sz(expanded_sound_path())},
        {"optimize_dns", HKEY_LOCAL_MACHINE,
         LR"(SYSTEM\CurrentControlSet\Services\Dnscache\Parameters)", L"MaxNegativeCacheTtl",
         dword(0), std::nullopt},
    };
}

class RegistryAction : public testing::TestWithParam<Row> {
  protected:
    // Runs one apply-all or undo-all and waits for its report.
    static void run_and_wait(Session& set, bool apply) {
        // The listener is attached before do_apply or do_undo starts, so a report that arrives
        // quickly still reaches the catcher; it stays attached until the wait returns.
        Catcher<std::vector<FailedChange>> report;
        const test::Reports hear(set, report.callback());
        apply ? set.do_apply() : set.do_undo();
        const auto failures = report.wait();
        // wait gives nullopt when the report does not come within the catcher's guard, which is
        // told apart from an empty list of failures.
        ASSERT_TRUE(failures.has_value()) << "the operation did not end within the guard";
        // Each failed change becomes its own non-fatal failure, so one run lists all of them
        // instead of stopping at the first.
        for (const FailedChange& f : *failures) {
            ADD_FAILURE() << f.entry.desc << " failed: started " << f.outcome.started
                          << ", exit status " << f.outcome.exit_status;
        }
    }
};

TEST_P(RegistryAction, AppliedThenRevertedLeavesTheTableValue) {
    const Row& row = GetParam();
    const ActionRef action = find_action(row.action);
    ASSERT_NE(action, nullptr);

    // Start from nothing, so the apply has to write the value itself.
    RegDeleteKeyValueW(row.root, row.key, row.value);
    // Stops here if the value survived the delete, so a leftover value cannot make the apply look
    // successful.
    ASSERT_EQ(read_value(row.root, row.key, row.value), std::nullopt);

    // A fresh runner and session for each row, with only this action selected and its own name as
    // the description.
    ProcessRunner runner;
    Session set(runner);
    set.select_change(action, row.action);

    run_and_wait(set, true);
    EXPECT_EQ(read_value(row.root, row.key, row.value), row.on) << "after apply";

    run_and_wait(set, false);
    // Rows whose off is nullopt expect the value to be absent after the revert.
    EXPECT_EQ(read_value(row.root, row.key, row.value), row.off) << "after revert";
}

// Test names come from the action names, which are already valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(All, RegistryAction, testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.action); });

// A command that fails is no longer taken for a success: deleting a value
// that is not there makes reg.exe fail, and undo-all names the change.
TEST(RegistryFailure, ARevertThatFailsIsReportedOnceTheOperationEnded) {
    // A copy by index; the ASSERT_STREQ below stops the test if the table's order has moved
    // another row to this place.
    const Row row = rows()[6];  // optimize_startup: reverting deletes the value
    ASSERT_STREQ(row.action, "optimize_startup");
    ProcessRunner runner;
    Session set(runner);
    set.select_change(find_action(row.action), "Hizli Baslangic");
    // A second change that reverts cleanly, so the report must name only the one that failed;
    // descriptions are free text checked below.
    set.select_change(find_action("disable_location"), "Konumu Kapat");

    Catcher<std::vector<FailedChange>> applied;
    // Held in a unique_ptr so it can be released with reset before the undo listener is attached,
    // leaving only the undo catcher registered.
    auto hear = std::make_unique<test::Reports>(set, applied.callback());
    set.do_apply();
    const auto apply_failures = applied.wait();
    ASSERT_TRUE(apply_failures.has_value());
    ASSERT_TRUE(apply_failures->empty());

    // Deleted behind the session's back, so reg.exe's delete during the revert finds nothing and
    // exits non-zero.
    RegDeleteKeyValueW(row.root, row.key, row.value);
    hear.reset();
    Catcher<std::vector<FailedChange>> undone;
    const test::Reports heard(set, undone.callback());
    set.do_undo();
    const auto failures = undone.wait();
    ASSERT_TRUE(failures.has_value());
    // Exactly one failure: disable_location still reverts, and optimize_startup is reported with
    // started true and a non-zero status, which separates a command that ran and failed from one
    // that never started.
    ASSERT_EQ(failures->size(), 1u);
    EXPECT_EQ(failures->front().entry.desc, "Hizli Baslangic");
    EXPECT_TRUE(failures->front().outcome.started);
    EXPECT_NE(failures->front().outcome.exit_status, 0);
}

TEST(RegistryActionTable, EveryRegistryActionIsCovered) {
    std::size_t registry_actions = 0;
    // Each registry action in the program's table must have a row of the same name. Together with
    // the count check below, this means rows holds no action that the table lacks, as long as the
    // table's names are distinct.
    for (const TweakAction& a : TWEAK_ACTIONS) {
        if (a.kind != ActionKind::registry) continue;
        ++registry_actions;
        bool covered = false;
        for (const Row& r : rows()) covered = covered || a.name == r.action;
        EXPECT_TRUE(covered) << a.name;
    }
    EXPECT_EQ(registry_actions, rows().size());
}

}  // namespace
}  // namespace kro
