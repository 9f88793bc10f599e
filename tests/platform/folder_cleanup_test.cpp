// The cleanup walk on real folders: it empties what it is given, removes a
// link as a link and never follows it, leaves what cannot be removed, and
// refuses a folder that is a link, a root, or lies outside where it belongs.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/known_folders.h"
#include "process_testing.h"

namespace kro::platform {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

// Creates any missing parent folders first, so a test can name a file deep in a tree it has not
// built yet; binary mode keeps the bytes on disk equal to the string's length, which the tallies
// count.
void write(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A file its folder cannot lose: immutable for root (who may unlink
// anything else), a folder without write permission for anyone else.
class Undeletable {
  public:
    // For root, works_ is true only when the open and both flag ioctls succeed; it is false when
    // the filesystem refuses the immutable flag, and the cleanup test then fails at its check. For
    // anyone else it is always true, because a folder without write permission cannot lose its
    // entries.
    explicit Undeletable(const fs::path& file) : file_(file) {
        write(file, "held");
        if (::geteuid() == 0) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            int flags = 0;
            // Reading the flags first keeps the file's other attributes; the comma expression adds
            // the immutable bit and then sets them, and a failed open or read skips every later
            // call.
            works_ = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
            if (fd >= 0) ::close(fd);
        } else {
            fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
            works_ = true;
        }
    }
    Undeletable(const Undeletable&) = delete;
    Undeletable& operator=(const Undeletable&) = delete;
    // Undoes the constructor's change so the file and its folder can be removed again after the
    // test; errors are dropped, since there is nothing left to try.
    ~Undeletable() {
        std::error_code ignored;
        if (::geteuid() == 0) {
            const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                (void)::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        } else {
            fs::permissions(file_.parent_path(), fs::perms::owner_all, ignored);
        }
    }
    [[nodiscard]] bool works() const { return works_; }

  private:
    fs::path file_;
    bool works_ = false;
};

TEST(FolderCleanup, EmptiesTheTreeRemovesLinksAsLinksAndLeavesWhatItCannotRemove) {
    const ScratchDir dir;
    const fs::path profile = dir / "profile";
    const fs::path temp = profile / "AppData" / "Local" / "Temp";
    const fs::path canary = dir / "decoy";
    write(canary / "canary.txt", "must stay");
    write(canary / "inner" / "deep.txt", "must stay too");
    write(temp / "a.tmp", "12345");
    write(temp / "sub" / "b.tmp", "1234567");
    write(temp / "sub" / "deeper" / "c.tmp", "");
    // All three links point into the decoy outside the profile, so a walk that followed any of
    // them would delete the canaries checked below.
    fs::create_directory_symlink(canary, temp / "junction");
    fs::create_directory_symlink(canary, temp / "sub" / "junction");
    fs::create_symlink(canary / "canary.txt", temp / "file-link");
    const Undeletable held(temp / "locked" / "in-use.tmp");
    ASSERT_TRUE(held.works()) << "no way to make a file undeletable here";

    // The folder must lie within the profile, and here it does, three levels down.
    const CleanupResult result = clean_folder({temp, profile});

    EXPECT_TRUE(result.ran());
    EXPECT_TRUE(fs::exists(canary / "canary.txt"));
    EXPECT_TRUE(fs::exists(canary / "inner" / "deep.txt"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "junction")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "file-link")));
    // sub goes entirely even though it held a link, because the link itself is removed; locked
    // stays because its file does.
    EXPECT_FALSE(fs::exists(temp / "sub"));
    EXPECT_FALSE(fs::exists(temp / "a.tmp"));
    EXPECT_TRUE(fs::exists(temp / "locked" / "in-use.tmp"));
    EXPECT_TRUE(fs::is_directory(temp)) << "the folder itself stays";
    // Three files and three links removed, 12 bytes of file data; one left.
    EXPECT_EQ(result.tally, (CleanupTally{6, 12, 1}));
}

TEST(FolderCleanup, OnlyMatchingFilesAtTheTopWhenAPatternIsGiven) {
    const ScratchDir dir;
    const fs::path explorer = dir / "home" / "Explorer";
    write(explorer / "thumbcache_256.db", "1234");
    write(explorer / "THUMBCACHE_IDX.DB", "12");
    write(explorer / "iconcache_16.db", "keep");
    write(explorer / "thumbcache_32.db-journal", "keep");
    write(explorer / "sub" / "thumbcache_96.db", "keep");

    const CleanupResult result = clean_folder({explorer, dir / "home", "thumbcache_", ".db"});

    EXPECT_TRUE(result.ran());
    // Matching ignores case, since THUMBCACHE_IDX.DB goes with thumbcache_256.db: two files, 4 + 2
    // = 6 bytes. The -journal file fails the suffix, and the one in sub is not at the top.
    EXPECT_EQ(result.tally, (CleanupTally{2, 6, 0}));
    EXPECT_FALSE(fs::exists(explorer / "thumbcache_256.db"));
    for (const char* kept : {"iconcache_16.db", "thumbcache_32.db-journal", "sub/thumbcache_96.db"})
        EXPECT_TRUE(fs::exists(explorer / kept)) << kept;
}

// Whatever lies in a refused folder stays. (No case hands it the real root:
// a fault there would empty the machine running the test.)
TEST(FolderCleanup, RefusesALinkAndAFolderOutsideWhereItBelongs) {
    const ScratchDir dir;
    const fs::path profile = dir / "profile";
    const fs::path decoy = dir / "decoy";
    write(decoy / "canary.txt", "must stay");
    write(profile / "real" / "canary.txt", "must stay");
    fs::create_directory_symlink(decoy, profile / "temp-link");
    fs::create_directory_symlink(profile / "real", profile / "inner-link");
    // profile/up leads back to the scratch folder, so profile/up/decoy is spelled inside the
    // profile but reaches the decoy outside it.
    fs::create_directory_symlink(dir.path(), profile / "up");
    const struct {
        const char* what;
        fs::path folder;
        fs::path must_lie_in;
        CleanupRefusal refusal;
    } cases[] = {
        {"a link out of the profile", profile / "temp-link", profile,
         CleanupRefusal::reparse_point},
        {"a link within the profile", profile / "inner-link", profile,
         CleanupRefusal::reparse_point},
        {"a link above it on the way", profile / "up" / "decoy", profile, CleanupRefusal::outside},
        {"outside", decoy, profile, CleanupRefusal::outside},
        {"the profile itself", profile, profile, CleanupRefusal::outside},
        {"missing", profile / "none", profile, CleanupRefusal::not_opened},
        {"no folder named", {}, profile, CleanupRefusal::no_folder},
    };
    // The profile itself counts as outside: a folder must lie strictly below the one it belongs
    // in.
    for (const auto& c : cases) {
        const CleanupResult result = clean_folder({c.folder, c.must_lie_in});
        EXPECT_EQ(result.refusal, c.refusal) << c.what;
        // A refusal must come before any removal, so every refused case leaves the tally at its
        // empty value.
        EXPECT_EQ(result.tally, CleanupTally{}) << c.what;
    }
    // Both canaries are checked after all cases, so any case that emptied a folder it was meant to
    // refuse shows up here.
    EXPECT_TRUE(fs::exists(decoy / "canary.txt"));
    EXPECT_TRUE(fs::exists(profile / "real" / "canary.txt"));
}

}  // namespace
}  // namespace kro::platform
