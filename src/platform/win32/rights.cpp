#include "platform/rights.h"

#include <windows.h>
#include <wtsapi32.h>
// windows.h first: the shell and COM headers need its types.
#include <objbase.h>
#include <shellapi.h>

#include <memory>
#include <vector>

#include "platform/win32/win_text.h"

namespace kro::platform {
namespace {

// unique_ptr calls this deleter only for a non-null handle, so an empty UniqueHandle closes
// nothing.
struct HandleCloser {
    void operator()(HANDLE h) const { CloseHandle(h); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// Text from WTSQuerySessionInformationW has to go back through WTSFreeMemory.
struct WtsFree {
    void operator()(wchar_t* p) const { WTSFreeMemory(p); }
};

UniqueHandle process_token() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    return UniqueHandle(token);
}

bool token_elevated(HANDLE token) {
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size)) {
        return true;  // unknown: say nothing
    }
    return elevation.TokenIsElevated != 0;
}

std::string joined(std::wstring_view domain, std::wstring_view user) {
    if (user.empty()) return {};
    if (domain.empty()) return win::utf8(user);
    std::wstring both(domain);
    both += L'\\';
    both += user;
    return win::utf8(both);
}

std::string token_account(HANDLE token) {
    DWORD size = 0;
    // This first call only learns the size, and zero means the query failed outright.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
    PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;

    DWORD name_len = 0;
    DWORD domain_len = 0;
    SID_NAME_USE use{};
    // This uses the same two-step sizing. The second call replaces the lengths with lengths that
    // leave out the terminating null, and the resizes below cut the strings to those lengths.
    LookupAccountSidW(nullptr, sid, nullptr, &name_len, nullptr, &domain_len, &use);
    if (name_len == 0) return {};
    std::wstring name(name_len, L'\0');
    std::wstring domain(domain_len, L'\0');
    if (!LookupAccountSidW(nullptr, sid, name.data(), &name_len, domain.data(), &domain_len,
                           &use)) {
        return {};
    }
    name.resize(name_len);
    domain.resize(domain_len);
    return joined(domain, name);
}

std::wstring session_text(WTS_INFO_CLASS what) {
    wchar_t* text = nullptr;
    DWORD bytes = 0;
    if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, what, &text,
                                     &bytes) ||
        text == nullptr) {
        return {};
    }
    // Frees the system's buffer on return, after the copy below has been made.
    const std::unique_ptr<wchar_t, WtsFree> owned(text);
    return std::wstring(text);
}

std::wstring module_path() {
    std::wstring path(MAX_PATH, L'\0');
    // A result equal to the buffer size means the path was cut short. For example, 260 characters
    // returned into a 260-character buffer doubles the buffer to 520, and the call is tried again.
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

RightsFacts read_rights_facts() {
    RightsFacts facts;
    if (const UniqueHandle token = process_token()) {
        facts.elevated = token_elevated(token.get());
        facts.process_account = token_account(token.get());
    }
    facts.session_account = joined(session_text(WTSDomainName), session_text(WTSUserName));
    return facts;
}

bool same_account(std::string_view a, std::string_view b) {
    const std::wstring wa = win::wide(a);
    const std::wstring wb = win::wide(b);
    // The system's own case mapping, as account names are matched by Windows.
    return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(),
                                static_cast<int>(wb.size()), TRUE) == CSTR_EQUAL;
}

std::string elevated_restart_program() {
    return win::utf8(module_path());
}

bool can_restart_elevated() {
    return !module_path().empty();
}

bool restart_elevated() {
    const std::wstring exe = module_path();
    if (exe.empty()) return false;
    // The shell may hand the start to COM on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // No asynchronous hand-off: the answer must be known before returning.
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = L"runas";
    info.lpFile = exe.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool started = ShellExecuteExW(&info) != FALSE;
    // CoUninitialize pairs only with a CoInitializeEx that succeeded, S_FALSE included. A thread
    // that was already set to another apartment model is left as it was.
    if (SUCCEEDED(com)) CoUninitialize();
    return started;
}

}  // namespace kro::platform
