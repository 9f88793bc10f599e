/*
 * Builds the environment block for a child process on Windows from the machine's system variables
 * alone, without the user's. system_block copies the block CreateEnvironmentBlock gives without a
 * profile, and Environment splits it into name/value pairs. child_environment then overrides Path,
 * SystemRoot, windir and NoDefaultCurrentDirectoryInExePath, and copies chosen variables from this
 * process. block() writes the pairs back sorted and double-null-terminated. A Win32 failure or a
 * name that is not UTF-8 throws std::system_error.
 */
#include "platform/win32/child_environment.h"

#include <windows.h>

#include <userenv.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace kro::platform::win32 {
namespace {

// Throws with the thread's last Win32 error code, so it must be called right after the failing
// call, before anything else can overwrite that code.
[[noreturn]] void throw_last_error(const char* what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

std::wstring from_utf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    // A first call with no buffer only measures; with MB_ERR_INVALID_CHARS an invalid sequence
    // yields 0 and throws instead of being replaced.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) throw_last_error("not UTF-8");
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), n);
    return wide;
}

template <typename Query>
std::wstring folder(Query query, const char* what) {
    // Starts with MAX_PATH characters; when that is too short, the query returns the size needed
    // including the terminator, so the buffer grows to it and is queried again, which then returns
    // the length without the terminator.
    std::wstring dir(MAX_PATH, L'\0');
    UINT n = query(dir.data(), static_cast<UINT>(dir.size()));
    if (n > dir.size()) {
        dir.resize(n);
        n = query(dir.data(), static_cast<UINT>(dir.size()));
    }
    // Zero, or a second answer that still does not fit, throws; otherwise the buffer is trimmed to
    // the length returned.
    if (n == 0 || n > dir.size()) throw_last_error(what);
    dir.resize(n);
    return dir;
}

// Names compare as Windows sorts its blocks: by code unit after upper-casing,
// whatever the locale.
int compare_names(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE);
}

struct Variable {
    std::wstring name;
    std::wstring value;
};

class Environment {
  public:
    explicit Environment(std::wstring_view block) {
        for (const std::wstring& entry : environment_entries(block)) {
            // A name may begin with '=' (the per-drive folders).
            const std::size_t eq = entry.find(L'=', 1);
            if (eq == std::wstring::npos) continue;
            vars_.push_back({entry.substr(0, eq), entry.substr(eq + 1)});
        }
    }

    // Replaces the value of `name` (keeping its spelling) or adds it.
    void set(std::wstring_view name, std::wstring value) {
        for (Variable& v : vars_) {
            if (compare_names(v.name, name) == CSTR_EQUAL) {
                v.value = std::move(value);
                return;
            }
        }
        vars_.push_back({std::wstring(name), std::move(value)});
    }

    [[nodiscard]] std::wstring block() {
        // Stable sorting keeps the order among names that differ only in case.
        std::stable_sort(vars_.begin(), vars_.end(), [](const Variable& a, const Variable& b) {
            return compare_names(a.name, b.name) == CSTR_LESS_THAN;
        });
        std::wstring out;
        for (const Variable& v : vars_) {
            out += v.name;
            out += L'=';
            out += v.value;
            out += L'\0';
        }
        // An empty list still needs two nulls to end the block; otherwise each entry's null plus
        // the final one end it.
        if (out.empty()) out += L'\0';
        out += L'\0';
        return out;
    }

  private:
    std::vector<Variable> vars_;
};

// The system's variables (HKLM's Session Manager\Environment and the
// machine's own), with no user's profile: the user can write HKCU\Environment
// without elevation.
std::wstring system_block() {
    void* block = nullptr;
    if (!CreateEnvironmentBlock(&block, nullptr, FALSE)) throw_last_error("CreateEnvironmentBlock");
    std::wstring copy;
    for (const auto* p = static_cast<const wchar_t*>(block); *p != L'\0';) {
        const std::wstring_view entry(p);
        copy += entry;
        copy += L'\0';
        p += entry.size() + 1;
    }
    copy += L'\0';
    DestroyEnvironmentBlock(block);
    return copy;
}

std::wstring own_variable(const std::wstring& name, bool& present) {
    std::wstring value(256, L'\0');
    // Cleared first because an empty but present variable also returns 0; only
    // ERROR_ENVVAR_NOT_FOUND marks it absent.
    SetLastError(ERROR_SUCCESS);
    DWORD n = GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n > value.size()) {
        value.resize(n);
        n = GetEnvironmentVariableW(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    }
    present = !(n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND);
    value.resize(n);
    return value;
}

}  // namespace

SystemFolders system_folders() {
    return {folder(GetSystemDirectoryW, "GetSystemDirectoryW"),
            folder(GetSystemWindowsDirectoryW, "GetSystemWindowsDirectoryW")};
}

std::vector<std::wstring> environment_entries(std::wstring_view block) {
    std::vector<std::wstring> entries;
    std::size_t at = 0;
    while (at < block.size() && block[at] != L'\0') {
        const std::size_t end = block.find(L'\0', at);
        if (end == std::wstring_view::npos) break;
        entries.emplace_back(block.substr(at, end - at));
        at = end + 1;
    }
    return entries;
}

std::wstring child_environment(const ToolSetting& setting, const SystemFolders& folders) {
    Environment env(system_block());
    std::wstring path;
    for (const std::string& dir : setting.directories) path += from_utf8(dir) + L';';
    path += folders.system + L';' + folders.windows + L';' + folders.system + L"\\Wbem;" +
            folders.system + L"\\WindowsPowerShell\\v1.0";
    env.set(L"Path", std::move(path));
    env.set(L"SystemRoot", folders.windows);
    env.set(L"windir", folders.windows);
    // cmd looks for a tool in its working directory before PATH unless this
    // is set.
    env.set(L"NoDefaultCurrentDirectoryInExePath", L"1");
    for (const std::string& name : setting.passed_variables) {
        const std::wstring wide = from_utf8(name);
        bool present = false;
        std::wstring value = own_variable(wide, present);
        // A variable this process lacks is not removed: the system's value, if any, stays.
        if (present) env.set(wide, std::move(value));
    }
    return env.block();
}

}  // namespace kro::platform::win32
