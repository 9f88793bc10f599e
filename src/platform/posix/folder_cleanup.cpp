#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/known_folders.h"

namespace kro::platform {
namespace {

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool matches(const char* name, const CleanupSpec& spec) {
    const std::size_t length = std::char_traits<char>::length(name);
    if (length < spec.prefix.size() + spec.suffix.size()) return false;
    return ::strncasecmp(name, spec.prefix.c_str(), spec.prefix.size()) == 0 &&
           ::strcasecmp(name + length - spec.suffix.size(), spec.suffix.c_str()) == 0;
}

// The resolved path, or empty.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::filesystem::path(real.get()) : std::filesystem::path();
}

// Whether `inner` lies strictly inside `outer`, both resolved.
bool strictly_inside(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return i != inner.end();
}

// Empties the folder `fd` (taking it over); every entry is looked at without
// following it, and only ever through the handle of the folder holding it.
void empty(int fd, const CleanupSpec& spec, bool everything, CleanupTally& tally) {
    const std::unique_ptr<DIR, CloseDir> dir(::fdopendir(fd));
    if (!dir) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        struct stat st {};
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (!everything) continue;
            const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                ++tally.files_left;
                continue;
            }
            empty(child, spec, everything, tally);
            // Left behind when something in it stayed: that is counted already.
            (void)::unlinkat(fd, name, AT_REMOVEDIR);
            continue;
        }
        // A file, or a link (removed as a link, its target untouched).
        if (!everything && !matches(name, spec)) continue;
        if (::unlinkat(fd, name, 0) == 0) {
            ++tally.files_removed;
            if (S_ISREG(st.st_mode)) tally.bytes_removed += static_cast<std::uint64_t>(st.st_size);
        } else {
            ++tally.files_left;
        }
    }
}

}  // namespace

CleanupResult clean_folder(const CleanupSpec& spec) {
    CleanupResult result;
    if (spec.folder.empty() || spec.must_lie_in.empty()) {
        result.refusal = CleanupRefusal::no_folder;
        return result;
    }
    const int fd = ::open(spec.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        result.refusal =
            errno == ELOOP ? CleanupRefusal::reparse_point : CleanupRefusal::not_opened;
        if (errno == ENOTDIR) {
            struct stat st {};
            if (::lstat(spec.folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
                result.refusal = CleanupRefusal::reparse_point;
        }
        return result;
    }
    // The path the open handle really has, through whatever links lie above it.
    const std::filesystem::path final_path =
        resolved(std::filesystem::path("/proc/self/fd") / std::to_string(fd));
    const std::filesystem::path allowed = resolved(spec.must_lie_in);
    if (final_path.empty() || final_path == final_path.root_path()) {
        result.refusal =
            final_path.empty() ? CleanupRefusal::not_opened : CleanupRefusal::drive_root;
    } else if (allowed.empty() || !strictly_inside(final_path, allowed)) {
        result.refusal = CleanupRefusal::outside;
    }
    if (!result.ran()) {
        ::close(fd);
        return result;
    }
    empty(fd, spec, spec.prefix.empty() && spec.suffix.empty(), result.tally);
    return result;
}

}  // namespace kro::platform
