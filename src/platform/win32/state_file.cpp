#include "platform/state_file.h"

#include <windows.h>

#include "platform/known_folders.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace kro::platform {
namespace {

// How long a replace refused for a moment is tried again: long enough for a
// virus scanner that opened the new file to let go of it.
constexpr auto REPLACE_PATIENCE = std::chrono::milliseconds(1000);
constexpr auto REPLACE_PAUSE = std::chrono::milliseconds(50);

bool refused_for_a_moment(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
           error == ERROR_LOCK_VIOLATION;
}

// A read-only file refuses to be overwritten or replaced with
// ERROR_ACCESS_DENIED, as a held one does; only the first goes away by
// waiting never. The attribute is ours to clear: the file is the program's.
void clear_read_only(const std::filesystem::path& file) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0)
        return;
    const DWORD rest = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(file.c_str(), rest != 0 ? rest : FILE_ATTRIBUTE_NORMAL);
}

// Calls `attempt` until it gives a handle, for as long as the refusal looks
// like a scanner's moment; clears a read-only attribute of `file` on the way.
template <typename Attempt>
HANDLE open_patiently(const std::filesystem::path& file, Attempt attempt) {
    const auto give_up = std::chrono::steady_clock::now() + REPLACE_PATIENCE;
    for (;;) {
        const HANDLE h = attempt();
        if (h != INVALID_HANDLE_VALUE) return h;
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED) clear_read_only(file);
        if (!refused_for_a_moment(error) || std::chrono::steady_clock::now() >= give_up)
            return INVALID_HANDLE_VALUE;
        std::this_thread::sleep_for(REPLACE_PAUSE);
    }
}

}  // namespace

std::optional<std::filesystem::path> user_state_folder() {
    // The known folder, not %LOCALAPPDATA%: the environment is the user's to
    // write, and msvcrt's wide copy of it is rebuilt from the ANSI one, which
    // loses a profile name such as "Çağrı" outside its code page.
    const auto local = local_app_data();
    if (!local) return std::nullopt;
    return *local / L"KRO Optimizer";
}

bool write_flushed(const std::filesystem::path& temporary, std::string_view contents) {
    HANDLE file = open_patiently(temporary, [&temporary] {
        return CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    });
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    while (ok && !contents.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1U << 20));
        ok = WriteFile(file, contents.data(), chunk, &written, nullptr) != 0 && written > 0;
        if (ok) contents.remove_prefix(written);
    }
    ok = ok && FlushFileBuffers(file) != 0;
    return CloseHandle(file) != 0 && ok;
}

bool replace_with(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    return replace_with(temporary, target, [] { std::this_thread::sleep_for(REPLACE_PAUSE); });
}

bool replace_with(const std::filesystem::path& temporary, const std::filesystem::path& target,
                  const std::function<void()>& pause) {
    const auto give_up = std::chrono::steady_clock::now() + REPLACE_PATIENCE;
    for (;;) {
        if (MoveFileExW(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
            break;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED) clear_read_only(target);
        if (!refused_for_a_moment(error) || std::chrono::steady_clock::now() >= give_up)
            return false;
        pause();
    }
    // The rename is atomic, not yet durable: flushing the file under its new
    // name commits its metadata, the new name included, to the disk.
    HANDLE renamed = open_patiently(target, [&target] {
        return CreateFileW(target.c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    });
    if (renamed == INVALID_HANDLE_VALUE) return false;
    const bool flushed = FlushFileBuffers(renamed) != 0;
    return CloseHandle(renamed) != 0 && flushed;
}

std::unique_ptr<FolderLock> FolderLock::try_lock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / FILE_NAME;
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    OVERLAPPED at{};
    // Byte-range locks belong to the handle: a second handle of this same
    // process is refused as well as another process.
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) ==
        0) {
        CloseHandle(handle);
        return nullptr;
    }
    return std::unique_ptr<FolderLock>(new FolderLock(reinterpret_cast<std::intptr_t>(handle)));
}

FolderLock::~FolderLock() {
    // Closing the handle releases its lock.
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace kro::platform
