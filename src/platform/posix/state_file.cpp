#include "platform/state_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace kro::platform {
namespace {

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> user_state_folder() {
    // The XDG rule: a relative value is invalid and must be ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::filesystem::path(state) / "kro-optimizer";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return std::nullopt;
    return std::filesystem::path(home) / ".local" / "state" / "kro-optimizer";
}

bool write_flushed(const std::filesystem::path& temporary, std::string_view contents) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = write_all(fd, contents) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

bool replace_with(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    if (::rename(temporary.c_str(), target.c_str()) != 0) return false;
    // The rename itself lives in the folder: flushing the folder makes it stay.
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const bool synced = ::fsync(dir) == 0;
    ::close(dir);
    return synced;
}

// A rename here is never refused for a moment: there is nothing to wait for.
bool replace_with(const std::filesystem::path& temporary, const std::filesystem::path& target,
                  const std::function<void()>& /*pause*/) {
    return replace_with(temporary, target);
}

std::unique_ptr<FolderLock> FolderLock::try_lock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FILE_NAME;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    // flock belongs to the open file, so a second open in this same process
    // is refused as well as another process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() {
    ::close(static_cast<int>(handle_));
}

}  // namespace kro::platform
