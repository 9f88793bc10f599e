#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/hidden_process.h"

// The environment a command line gets on Windows, apart from the process
// layer so that it can be checked on its own.
namespace kro::platform::win32 {

struct SystemFolders {
    std::wstring system;   // GetSystemDirectoryW
    std::wstring windows;  // GetSystemWindowsDirectoryW
};

// Throws std::system_error when the system does not say.
[[nodiscard]] SystemFolders system_folders();

// The command's environment block (CREATE_UNICODE_ENVIRONMENT): the system's
// own, as CreateEnvironmentBlock builds it for no user, with PATH, SystemRoot,
// windir and NoDefaultCurrentDirectoryInExePath set from `folders`, the
// stand-ins' folders and variables of `setting` added, and every entry sorted by name,
// case-insensitively, as Windows documents. Throws std::system_error when the
// system's environment cannot be built.
[[nodiscard]] std::wstring child_environment(const ToolSetting& setting,
                                             const SystemFolders& folders);

// The entries of a block, in its order ("NAME=value" each).
[[nodiscard]] std::vector<std::wstring> environment_entries(std::wstring_view block);

}  // namespace kro::platform::win32
