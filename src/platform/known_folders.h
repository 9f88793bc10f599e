#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Folders the program reads and empties, as the system names them. Never
// from the environment: an elevated process builds its environment from
// HKCU\Environment, which any program of the same user may write, so a
// TEMP pointed at C:\ must not steer an elevated delete.
namespace kro::platform {

// The account's local application data: SHGetKnownFolderPath
// (FOLDERID_LocalAppData) on Windows; $XDG_DATA_HOME (~/.local/share) elsewhere.
[[nodiscard]] std::optional<std::filesystem::path> local_app_data();

// The account's profile folder (FOLDERID_Profile; $HOME elsewhere): what the
// account's own cleanups must stay inside.
[[nodiscard]] std::optional<std::filesystem::path> profile_folder();

// <LocalAppData>\Temp on Windows. Elsewhere a stand-in the program owns
// (<XDG cache>/kro-optimizer/temp), so that nothing of the user's is emptied.
[[nodiscard]] std::optional<std::filesystem::path> temp_folder();

// <LocalAppData>\Microsoft\Windows\Explorer, where thumbcache_*.db live;
// elsewhere <XDG cache>/kro-optimizer/thumbnails.
[[nodiscard]] std::optional<std::filesystem::path> thumbnail_cache_folder();

// GetSystemWindowsDirectoryW (the real one, also under a terminal server);
// nothing elsewhere.
[[nodiscard]] std::optional<std::filesystem::path> windows_directory();

// The drive of windows_directory() as `fsutil` wants it ("C:"). Elsewhere,
// and should the system not tell, "C:", the drive Windows is installed on
// almost everywhere: nothing runs the line there anyway.
[[nodiscard]] std::string system_drive();

// What emptying one folder did.
struct CleanupTally {
    std::uint64_t files_removed = 0;  // links removed as links count here too
    std::uint64_t bytes_removed = 0;
    std::uint64_t files_left = 0;  // in use, denied, or otherwise not removable
    friend bool operator==(const CleanupTally&, const CleanupTally&) = default;
};

// Why a folder was not touched at all.
enum class CleanupRefusal {
    none,           // it ran
    no_folder,      // the system named no such folder
    not_opened,     // missing, or it could not be opened
    reparse_point,  // the folder itself is a link (junction, symbolic link)
    drive_root,     // the folder is the root of a drive
    outside,        // its final path lies outside the folder it must lie in
};

struct CleanupResult {
    CleanupRefusal refusal = CleanupRefusal::none;
    CleanupTally tally;
    [[nodiscard]] bool ran() const { return refusal == CleanupRefusal::none; }
};

// What one cleanup removes.
struct CleanupSpec {
    std::filesystem::path folder;       // emptied; never removed itself
    std::filesystem::path must_lie_in;  // its final path must lie strictly inside this one
    // Only files whose names start and end so (case-insensitive) at the top
    // level, without entering folders. Empty both: everything, at every depth,
    // and the emptied folders below `folder` too.
    std::string prefix{};
    std::string suffix{};
};

// Opens the folder by handle, checks its final path (GetFinalPathNameByHandleW;
// the resolved path elsewhere) and empties it. A link met on the way is
// removed as a link and never entered or followed. A file that cannot be
// removed is counted and left. Never throws.
[[nodiscard]] CleanupResult clean_folder(const CleanupSpec& spec);

}  // namespace kro::platform
