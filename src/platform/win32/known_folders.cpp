/*
 * Resolves per-user and system folders through the shell's known-folder API and
 * GetSystemWindowsDirectoryW. Each lookup gives an empty optional, not an exception, when the
 * folder cannot be named. temp_folder and thumbnail_cache_folder are built on local_app_data, and
 * system_drive on windows_directory.
 */
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/known_folders.h"

namespace kro::platform {
namespace {

std::optional<std::filesystem::path> known_folder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    // KF_FLAG_DONT_VERIFY: a folder that does not exist yet (a fresh
    // profile's Temp) is still named, not created behind the user's back.
    const HRESULT hr = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::optional<std::filesystem::path> out;
    // An empty path counts as no folder. The shell's string is freed below whether or not the call
    // succeeded.
    if (SUCCEEDED(hr) && path != nullptr && path[0] != L'\0') out = std::filesystem::path(path);
    CoTaskMemFree(path);
    return out;
}

}  // namespace

std::optional<std::filesystem::path> local_app_data() {
    return known_folder(FOLDERID_LocalAppData);
}

std::optional<std::filesystem::path> profile_folder() {
    return known_folder(FOLDERID_Profile);
}

// This path is built under LocalAppData, not read from the TEMP variable.
std::optional<std::filesystem::path> temp_folder() {
    auto local = local_app_data();
    if (!local) return std::nullopt;
    return *local / L"Temp";
}

std::optional<std::filesystem::path> thumbnail_cache_folder() {
    auto local = local_app_data();
    if (!local) return std::nullopt;
    return *local / L"Microsoft" / L"Windows" / L"Explorer";
}

std::optional<std::filesystem::path> windows_directory() {
    wchar_t buffer[MAX_PATH + 1];
    const UINT length = GetSystemWindowsDirectoryW(buffer, MAX_PATH + 1);
    // 0 means failure. A value above MAX_PATH means the buffer was too small, since the call then
    // returns the size it needs.
    if (length == 0 || length > MAX_PATH) return std::nullopt;
    return std::filesystem::path(std::wstring(buffer, length));
}

std::string system_drive() {
    const auto windows = windows_directory();
    if (windows) {
        const std::wstring text = windows->native();
        // "C:\Windows": a drive letter and its colon.
        if (text.size() >= 2 && text[1] == L':' &&
            ((text[0] >= L'A' && text[0] <= L'Z') || (text[0] >= L'a' && text[0] <= L'z'))) {
            // "c:\Windows" gives "c:", keeping the letter's case.
            return {static_cast<char>(text[0]), ':'};
        }
    }
    // This default is used when the Windows directory is unknown or does not start with a drive
    // letter.
    return "C:";
}

}  // namespace kro::platform
