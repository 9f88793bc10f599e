#include <cstdlib>

#include "platform/known_folders.h"

namespace kro::platform {
namespace {

// An XDG base folder: the variable when it holds an absolute path (the rule
// says to ignore a relative one), else the given place under $HOME.
std::optional<std::filesystem::path> xdg(const char* variable, const char* under_home) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return std::filesystem::path(value);
    auto home = profile_folder();
    if (!home) return std::nullopt;
    return *home / under_home;
}

}  // namespace

std::optional<std::filesystem::path> profile_folder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::nullopt;
    return std::filesystem::path(home);
}

std::optional<std::filesystem::path> local_app_data() {
    return xdg("XDG_DATA_HOME", ".local/share");
}

std::optional<std::filesystem::path> temp_folder() {
    auto cache = xdg("XDG_CACHE_HOME", ".cache");
    if (!cache) return std::nullopt;
    return *cache / "kro-optimizer" / "temp";
}

std::optional<std::filesystem::path> thumbnail_cache_folder() {
    auto cache = xdg("XDG_CACHE_HOME", ".cache");
    if (!cache) return std::nullopt;
    return *cache / "kro-optimizer" / "thumbnails";
}

std::optional<std::filesystem::path> windows_directory() {
    return std::nullopt;
}

std::string system_drive() {
    return "C:";
}

}  // namespace kro::platform
