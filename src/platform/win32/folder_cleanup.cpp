#include <windows.h>

#include <cwctype>
#include <string>

#include "platform/known_folders.h"

namespace kro::platform {
namespace {

class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (valid()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    [[nodiscard]] bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    [[nodiscard]] HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

class Find {
  public:
    explicit Find(HANDLE h) : h_(h) {}
    ~Find() {
        if (h_ != INVALID_HANDLE_VALUE) FindClose(h_);
    }
    Find(const Find&) = delete;
    Find& operator=(const Find&) = delete;
    [[nodiscard]] HANDLE get() const { return h_; }

  private:
    HANDLE h_;
};

// Opens a folder itself, never what a link in its place points at. Without
// FILE_SHARE_DELETE: while the walk holds it, nobody can rename it or put a
// junction in its place, so its path keeps naming this very folder.
HANDLE open_folder(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool is_link(HANDLE folder) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(folder, &info) == 0) return true;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The handle's final path with its "\\?\" prefix ("\\?\C:\Users\x\...",
// "\\?\UNC\server\share\..."), or empty.
std::wstring final_path(HANDLE h) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n + 1);
    }
}

std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::wstring without_trailing_separator(std::wstring path) {
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

// "\\?\C:" or "\\?\UNC\server\share": a path that names a drive's root.
bool is_drive_root(const std::wstring& path) {
    const std::wstring p = without_trailing_separator(path);
    constexpr std::wstring_view DOS = L"\\\\?\\";
    constexpr std::wstring_view UNC = L"\\\\?\\UNC\\";
    if (p.rfind(UNC, 0) == 0) {
        // server\share and nothing more
        const std::size_t first = p.find(L'\\', UNC.size());
        return first == std::wstring::npos || p.find(L'\\', first + 1) == std::wstring::npos;
    }
    if (p.rfind(DOS, 0) == 0) return p.size() <= DOS.size() + 2;
    return p.size() <= 2;
}

bool strictly_inside(const std::wstring& inner, const std::wstring& outer) {
    const std::wstring o = lower(without_trailing_separator(outer)) + L'\\';
    const std::wstring i = lower(inner);
    return i.size() > o.size() && i.compare(0, o.size(), o) == 0;
}

bool matches(const std::wstring& name, const std::wstring& prefix, const std::wstring& suffix) {
    if (name.size() < prefix.size() + suffix.size()) return false;
    const std::wstring n = lower(name);
    return n.compare(0, prefix.size(), lower(prefix)) == 0 &&
           n.compare(n.size() - suffix.size(), suffix.size(), lower(suffix)) == 0;
}

bool same_path(const std::wstring& a, const std::wstring& b) {
    return lower(without_trailing_separator(a)) == lower(without_trailing_separator(b));
}

struct Walk {
    std::wstring prefix;
    std::wstring suffix;
    bool everything;
    CleanupTally& tally;

    void remove_file(const std::wstring& path, const WIN32_FIND_DATAW& found) {
        // As `del /f` does: a read-only file is removed all the same.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
            SetFileAttributesW(path.c_str(),
                               found.dwFileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
        if (DeleteFileW(path.c_str()) != 0) {
            ++tally.files_removed;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
                tally.bytes_removed +=
                    (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
        } else {
            ++tally.files_left;
        }
    }

    // `folder` is held open (see open_folder) while its entries are removed.
    void empty(const std::wstring& folder) {
        WIN32_FIND_DATAW found{};
        const Find find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH));
        if (find.get() == INVALID_HANDLE_VALUE) return;
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L'\\' + name;
            const DWORD attributes = found.dwFileAttributes;
            const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                // A junction or symbolic link: removed as a link, never entered.
                if (!everything && !matches(name, prefix, suffix)) continue;
                if (directory) {
                    if (RemoveDirectoryW(path.c_str()) != 0) {
                        ++tally.files_removed;
                    } else {
                        ++tally.files_left;
                    }
                } else {
                    remove_file(path, found);
                }
                continue;
            }
            if (directory) {
                if (!everything) continue;
                {
                    const Handle child(open_folder(path));
                    // Swapped for a link since it was listed, or resolved
                    // somewhere else than where it is listed: left alone.
                    if (!child.valid() || is_link(child.get()) ||
                        !same_path(final_path(child.get()), path)) {
                        ++tally.files_left;
                        continue;
                    }
                    empty(path);
                }
                // Stays when something in it stayed: that is counted already.
                (void)RemoveDirectoryW(path.c_str());
                continue;
            }
            if (!everything && !matches(name, prefix, suffix)) continue;
            remove_file(path, found);
        } while (FindNextFileW(find.get(), &found) != 0);
    }
};

}  // namespace

CleanupResult clean_folder(const CleanupSpec& spec) {
    CleanupResult result;
    if (spec.folder.empty() || spec.must_lie_in.empty()) {
        result.refusal = CleanupRefusal::no_folder;
        return result;
    }
    const Handle folder(open_folder(spec.folder.native()));
    const Handle allowed(open_folder(spec.must_lie_in.native()));
    if (!folder.valid()) {
        result.refusal = CleanupRefusal::not_opened;
        return result;
    }
    // By handle, and by name too: Wine shows a Unix symbolic link as a
    // reparse point only in the attributes of its name.
    const DWORD attributes = GetFileAttributesW(spec.folder.c_str());
    if (is_link(folder.get()) || (attributes != INVALID_FILE_ATTRIBUTES &&
                                  (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)) {
        result.refusal = CleanupRefusal::reparse_point;
        return result;
    }
    // Both as the system resolves them, through whatever links lie above.
    const std::wstring path = final_path(folder.get());
    const std::wstring allowed_path = allowed.valid() ? final_path(allowed.get()) : std::wstring();
    if (path.empty()) {
        result.refusal = CleanupRefusal::not_opened;
    } else if (is_drive_root(path)) {
        result.refusal = CleanupRefusal::drive_root;
    } else if (allowed_path.empty() || !strictly_inside(path, allowed_path)) {
        result.refusal = CleanupRefusal::outside;
    }
    if (!result.ran()) return result;
    // The walk goes by the final path (long paths work with its "\\?\"
    // prefix) while the handle keeps that path naming this folder.
    const auto wide = [](const std::string& text) {
        return std::wstring(text.begin(), text.end());  // the patterns are ASCII
    };
    Walk walk{wide(spec.prefix), wide(spec.suffix), spec.prefix.empty() && spec.suffix.empty(),
              result.tally};
    walk.empty(without_trailing_separator(path));
    return result;
}

}  // namespace kro::platform
