#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The program's own small state files: where they live, and how they are
// read and written so that a crash never leaves a half-written file behind.
namespace kro::platform {

// The per-user folder for the program's state: <LocalAppData>\KRO Optimizer
// on Windows (the known folder, never the environment's);
// $XDG_STATE_HOME/kro-optimizer (~/.local/state/kro-optimizer when unset)
// elsewhere. Nothing when no folder is named.
[[nodiscard]] std::optional<std::filesystem::path> user_state_folder();

// Creates `folder` and its parents where missing.
[[nodiscard]] bool ensure_folder(const std::filesystem::path& folder);

enum class ReadStatus { ok, missing, too_large, unreadable };

struct CappedRead {
    ReadStatus status = ReadStatus::missing;
    std::string text;  // only when ok
};

// Reads a whole file of at most `max_bytes`; a larger one is not read at all.
[[nodiscard]] CappedRead read_capped(const std::filesystem::path& file, std::size_t max_bytes);

// Writes `contents` to `temporary` (created or truncated) and flushes it to
// the disk before returning. On Windows an open refused for a moment (a
// scanner holding a file of that name) is tried again like the replace, and
// a read-only file of that name is made writable first.
[[nodiscard]] bool write_flushed(const std::filesystem::path& temporary, std::string_view contents);

// Puts the flushed `temporary` in the place of `target` in one step that
// survives a crash: on Windows MoveFileExW write-through (retried for about a
// second while something such as a virus scanner holds the file; a read-only
// target made writable), then a flush of the file under its new name, which
// makes the rename durable; elsewhere rename and a flush of the folder. Both
// lie in the same folder.
[[nodiscard]] bool replace_with(const std::filesystem::path& temporary,
                                const std::filesystem::path& target);
// The same with the wait between two tries handed in: `pause` runs each time
// the replace was refused for a moment and another try is due, where the one
// above sleeps briefly. Tests act at that moment instead of racing a timer.
[[nodiscard]] bool replace_with(const std::filesystem::path& temporary,
                                const std::filesystem::path& target,
                                const std::function<void()>& pause);

// Writes `target` atomically: a flushed temporary beside it, named anew for
// every write (`<target>.<unique>.tmp`), then replace_with. Temporaries that
// earlier writes left behind are removed first.
[[nodiscard]] bool replace_file(const std::filesystem::path& target, std::string_view contents);

// Renames `file` to `aside` (never deleting either).
[[nodiscard]] bool move_aside(const std::filesystem::path& file,
                              const std::filesystem::path& aside);

// An exclusive hold on a folder, for one writer per user: LockFileEx or flock
// on a lock file inside it. Released when destroyed (or by the system when
// the process ends). Another holder, in this process or another, is refused.
class FolderLock {
  public:
    // Nothing when another holder has it or the lock file cannot be opened.
    [[nodiscard]] static std::unique_ptr<FolderLock> try_lock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    static constexpr std::string_view FILE_NAME = "journal.lock";

  private:
    explicit FolderLock(std::intptr_t handle) : handle_(handle) {}
    std::intptr_t handle_;
};

}  // namespace kro::platform
