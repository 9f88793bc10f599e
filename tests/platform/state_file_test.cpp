// The program's state files: the per-user folder, reading with a cap, the
// atomic replace and the one-writer lock.
#include "platform/state_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "platform/known_folders.h"
#include "process_testing.h"

#ifdef _WIN32
#include <windows.h>

#include <thread>
#endif

namespace kro::platform {
namespace {

using test::ScratchDir;

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StateFile, ReadingStopsAtTheCap) {
    ScratchDir dir;
    const auto file = dir / "f";
    EXPECT_EQ(read_capped(file, 4).status, ReadStatus::missing);
    ASSERT_TRUE(replace_file(file, "abcd"));
    const CappedRead whole = read_capped(file, 4);
    EXPECT_EQ(whole.status, ReadStatus::ok);
    EXPECT_EQ(whole.text, "abcd");
    EXPECT_EQ(read_capped(file, 3).status, ReadStatus::too_large);
    EXPECT_EQ(read_capped(dir.path(), 4).status, ReadStatus::unreadable);
}

TEST(StateFile, ReplaceSwapsTheWholeFileAndLeavesNoTemporary) {
    ScratchDir dir;
    const auto file = dir / "journal.txt";
    ASSERT_TRUE(replace_file(file, "old\n"));
    ASSERT_TRUE(replace_file(file, "new\n"));
    EXPECT_EQ(read_all(file), "new\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

// A temporary that a crash left between the write and the replace, even a
// read-only one, is cleared by the next write and does not block it.
TEST(StateFile, LeftoverTemporariesAreClearedByTheNextWrite) {
    ScratchDir dir;
    const auto file = dir / "journal.txt";
    const auto leftover = dir / "journal.txt.crashed.tmp";
    const auto other = dir / "journal.txt.keep";
    std::ofstream(leftover, std::ios::binary) << "half";
    std::ofstream(other, std::ios::binary) << "not ours";
    std::filesystem::permissions(leftover, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    ASSERT_TRUE(replace_file(file, "new\n"));
    EXPECT_EQ(read_all(file), "new\n");
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(other)) << "only temporaries of the file are leftovers";
}

TEST(StateFile, MovingAsideNeverOverwrites) {
    ScratchDir dir;
    ASSERT_TRUE(replace_file(dir / "a", "a"));
    ASSERT_TRUE(replace_file(dir / "b", "b"));
    EXPECT_FALSE(move_aside(dir / "a", dir / "b"));
    EXPECT_EQ(read_all(dir / "b"), "b");
    EXPECT_TRUE(move_aside(dir / "a", dir / "c"));
    EXPECT_EQ(read_all(dir / "c"), "a");
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
}

TEST(StateFile, OneHolderOfTheFolderAtATime) {
    ScratchDir dir;
    auto first = FolderLock::try_lock(dir.path());
    ASSERT_TRUE(first);
    EXPECT_FALSE(FolderLock::try_lock(dir.path()));
    first.reset();
    EXPECT_TRUE(FolderLock::try_lock(dir.path()));
    EXPECT_FALSE(FolderLock::try_lock(dir / "missing"));
}

#ifndef _WIN32

// Sets environment variables for one test and puts them back after it.
class Environment : public testing::Test {
  protected:
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(Environment, TheFolderFollowsTheXdgStateRule) {
    const struct {
        const char* state;
        const char* home;
        std::optional<std::filesystem::path> folder;
    } cases[] = {
        {"/var/st", "/home/u", "/var/st/kro-optimizer"},
        {nullptr, "/home/u", "/home/u/.local/state/kro-optimizer"},
        {"", "/home/u", "/home/u/.local/state/kro-optimizer"},
        {"relative/st", "/home/u", "/home/u/.local/state/kro-optimizer"},
        {nullptr, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        set("XDG_STATE_HOME", c.state);
        set("HOME", c.home);
        EXPECT_EQ(user_state_folder(), c.folder) << (c.state ? c.state : "(unset)");
    }
}

#else

// The known folder, whatever the environment says: it is the user's to write.
TEST(WindowsStateFile, TheFolderIsInTheKnownLocalAppDataNotTheEnvironments) {
    const auto local = local_app_data();
    ASSERT_TRUE(local);
    EXPECT_EQ(user_state_folder(), *local / L"KRO Optimizer");

    const wchar_t* before = _wgetenv(L"LOCALAPPDATA");
    const std::wstring old = before != nullptr ? before : L"";
    for (const wchar_t* value : {L"C:\\Kullanıcılar\\Çağrı\\AppData\\Local", L"C:\\", L""}) {
        _wputenv_s(L"LOCALAPPDATA", value);
        SetEnvironmentVariableW(L"LOCALAPPDATA", value);
        EXPECT_EQ(user_state_folder(), *local / L"KRO Optimizer");
    }
    _wputenv_s(L"LOCALAPPDATA", old.c_str());
    SetEnvironmentVariableW(L"LOCALAPPDATA", old.c_str());
}

TEST(WindowsStateFile, WidePathsWithBlanksWork) {
    ScratchDir dir;
    const auto folder = dir.path() / L"KRO Optimizer Çağrı";
    ASSERT_TRUE(ensure_folder(folder));
    const auto lock = FolderLock::try_lock(folder);
    ASSERT_TRUE(lock);
    ASSERT_TRUE(replace_file(folder / L"journal.txt", "one\n"));
    ASSERT_TRUE(replace_file(folder / L"journal.txt", "two\n"));
    EXPECT_EQ(read_capped(folder / L"journal.txt", 16).text, "two\n");
}

TEST(WindowsStateFile, AReplaceRefusedForAMomentIsTriedAgain) {
    ScratchDir dir;
    const auto file = dir / "journal.txt";
    auto temporary = file;
    temporary += ".tmp";
    ASSERT_TRUE(replace_file(file, "old\n"));
    ASSERT_TRUE(write_flushed(temporary, "new\n"));
    // Held the way a scanner holds a file it reads: no sharing for delete,
    // which is what a replace needs. Let go of at the first pause, so the
    // replace is seen refused once and then done.
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    int pauses = 0;
    const bool replaced = replace_with(temporary, file, [&] {
        if (pauses++ == 0) CloseHandle(held);
    });
    if (pauses == 0) CloseHandle(held);
    EXPECT_EQ(pauses, 1) << "refused once, then done";
    EXPECT_TRUE(replaced);
    EXPECT_EQ(read_all(file), "new\n");
}

TEST(WindowsStateFile, AReplaceRefusedForLongCountsAsFailed) {
    ScratchDir dir;
    const auto file = dir / "journal.txt";
    ASSERT_TRUE(replace_file(file, "old\n"));
    HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(replace_file(file, "new\n"));
    CloseHandle(held);
    EXPECT_EQ(read_all(file), "old\n");
}

// A scanner holding the temporary's name the moment it is created: the open
// is tried again, like the replace.
TEST(WindowsStateFile, ATemporaryRefusedForAMomentIsTriedAgain) {
    ScratchDir dir;
    const auto temporary = dir / "journal.txt.held.tmp";
    std::ofstream(temporary, std::ios::binary) << "scanned";
    HANDLE held = CreateFileW(temporary.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread release([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CloseHandle(held);
    });
    const bool written = write_flushed(temporary, "new\n");
    release.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(read_all(temporary), "new\n");
}

// Read-only files in the way (a temporary of the same name, the journal
// itself made read-only by a user or a copy tool) are the program's own:
// their attribute is cleared and the write goes through.
TEST(WindowsStateFile, ReadOnlyFilesInTheWayAreCleared) {
    ScratchDir dir;
    const auto temporary = dir / "journal.txt.ro.tmp";
    std::ofstream(temporary, std::ios::binary) << "old";
    ASSERT_TRUE(SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(write_flushed(temporary, "fresh\n"));
    EXPECT_EQ(read_all(temporary), "fresh\n");

    const auto file = dir / "journal.txt";
    ASSERT_TRUE(replace_file(file, "old\n"));
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(replace_file(file, "new\n"));
    EXPECT_EQ(read_all(file), "new\n");
}

#endif

}  // namespace
}  // namespace kro::platform
