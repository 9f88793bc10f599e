// The cleanups and the journal take their folders from the system, never
// from the environment, which the user may point anywhere: TEMP, TMP and
// LOCALAPPDATA here name a decoy folder holding a canary, in the registry
// (HKCU\Environment, where an elevated program's environment comes from) and
// in this process. The cleanups really run, on the prefix's own folders:
// tests/windows/without_host_drive.sh first takes away the prefix's Z: (the
// host's root, and the tests run as root) and nothing else runs meanwhile.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "changes/process_runner.h"
#include "changes/run_action.h"
#include "changes/tweak_table.h"
#include "platform/known_folders.h"
#include "platform/state_file.h"
#include "process_testing.h"

namespace kro {
namespace {

namespace fs = std::filesystem;
using test::Catcher;

void write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

bool drive_exists(wchar_t letter) {
    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    return GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
}

class KnownFolders : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(drive_exists(L'Z')) << "the host's root is still reachable as Z:";
        fs::remove_all(DECOY);
        write(fs::path(DECOY) / "canary.txt", "must stay");
        for (const wchar_t* name : {L"TEMP", L"TMP", L"LOCALAPPDATA"}) {
            ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Environment", name, REG_SZ, DECOY,
                                      static_cast<DWORD>((wcslen(DECOY) + 1) * sizeof(wchar_t))),
                      ERROR_SUCCESS);
            SetEnvironmentVariableW(name, DECOY);
            _wputenv_s(name, DECOY);
        }
    }
    void TearDown() override {
        for (const wchar_t* name : {L"TEMP", L"TMP", L"LOCALAPPDATA"})
            RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", name);
    }

    static Outcome run(std::string_view action) {
        ProcessRunner runner;
        Catcher<Outcome> done;
        run_action(*find_action(action), true, runner, done.callback());
        const std::optional<Outcome> outcome = done.wait();
        return outcome ? *outcome : Outcome::not_started();
    }

    static constexpr const wchar_t* DECOY = L"C:\\kro-decoy";
};

TEST_F(KnownFolders, TheFoldersAreTheSystemsNotTheEnvironments) {
    const auto local = platform::local_app_data();
    const auto profile = platform::profile_folder();
    ASSERT_TRUE(local && profile);
    EXPECT_NE(*local, fs::path(DECOY));
    EXPECT_EQ(local->parent_path().parent_path(), *profile);
    EXPECT_EQ(platform::temp_folder(), *local / "Temp");
    EXPECT_EQ(platform::thumbnail_cache_folder(), *local / "Microsoft" / "Windows" / "Explorer");
    // The journal too.
    EXPECT_EQ(platform::user_state_folder(), *local / L"KRO Optimizer");
    wchar_t windows[MAX_PATH];
    const UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    EXPECT_EQ(platform::windows_directory(), fs::path(std::wstring(windows, n)));
    EXPECT_EQ(platform::system_drive(), "C:");
}

TEST_F(KnownFolders, CleanTempFilesEmptiesTheKnownTempFolderAndNeverEntersALink) {
    const fs::path temp = *platform::temp_folder();
    write(temp / "a.tmp", "12345");
    write(temp / "sub" / "b.tmp", "1234567");
    // A link to the decoy planted inside Temp. Wine cannot make a junction
    // (FSCTL_SET_REPARSE_POINT is not supported), but shows a Unix symbolic
    // link as one: a reparse point among the folder's entries.
    const fs::path planted = temp / "junction";
    ASSERT_TRUE(fs::exists(planted)) << "without_host_drive.sh plants the link to the decoy";
    ASSERT_NE(GetFileAttributesW(planted.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);

    const Outcome outcome = run("clean_temp_files");

    EXPECT_TRUE(outcome.ok()) << outcome.reason;
    EXPECT_TRUE(fs::exists(fs::path(DECOY) / "canary.txt"));
    EXPECT_FALSE(fs::exists(temp / "a.tmp"));
    EXPECT_FALSE(fs::exists(temp / "sub"));
    EXPECT_GE(outcome.counts.files_removed, 2u);
    EXPECT_GE(outcome.counts.bytes_removed, 12u);
    // Windows removes a junction as a link; Wine 8 cannot remove a link to a
    // folder at all, so here it is left, counted, and never entered.
    EXPECT_GE(outcome.counts.files_left, 1u);
}

TEST_F(KnownFolders, AFolderThatIsALinkIsRefusedAndNothingIsDeleted) {
    // without_host_drive.sh put a link to the decoy in the place of the
    // thumbnail cache folder.
    const fs::path explorer = *platform::thumbnail_cache_folder();
    write(fs::path(DECOY) / "thumbcache_1.db", "decoy");
    ASSERT_NE(GetFileAttributesW(explorer.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);

    const Outcome outcome = run("clean_thumbnail_cache");

    EXPECT_FALSE(outcome.ok());
    EXPECT_NE(outcome.reason.find("link"), std::string::npos) << outcome.reason;
    EXPECT_EQ(outcome.counts.files_removed, 0u);
    EXPECT_TRUE(fs::exists(fs::path(DECOY) / "thumbcache_1.db"));
    EXPECT_TRUE(fs::exists(fs::path(DECOY) / "canary.txt"));
}

TEST_F(KnownFolders, CleanPrefetchEmptiesPrefetchInTheWindowsDirectory) {
    const fs::path prefetch = *platform::windows_directory() / "Prefetch";
    write(prefetch / "KRO.EXE-12345678.pf", "pf");
    const Outcome outcome = run("clean_prefetch");
    EXPECT_TRUE(outcome.ok()) << outcome.reason;
    EXPECT_FALSE(fs::exists(prefetch / "KRO.EXE-12345678.pf"));
    EXPECT_TRUE(fs::is_directory(prefetch));
    EXPECT_TRUE(fs::exists(fs::path(DECOY) / "canary.txt"));
}

}  // namespace
}  // namespace kro
