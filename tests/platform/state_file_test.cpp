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

TEST(WindowsStateFile, TheFolderIsInLocalAppData) {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(user_state_folder(), std::filesystem::path(local) / L"KRO Optimizer");

    const std::wstring old = local;
    _wputenv_s(L"LOCALAPPDATA", L"C:\\Kullanıcılar\\Çağrı\\AppData\\Local");
    EXPECT_EQ(user_state_folder(),
              std::filesystem::path(L"C:\\Kullanıcılar\\Çağrı\\AppData\\Local\\KRO Optimizer"));
    _wputenv_s(L"LOCALAPPDATA", L"");
    EXPECT_EQ(user_state_folder(), std::nullopt);
    _wputenv_s(L"LOCALAPPDATA", old.c_str());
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

#endif

}  // namespace
}  // namespace kro::platform
