// Prints one registry string value, read through the registry API, for the
// scripts that drive the program from outside (the end-to-end test).
// Usage: kro_registry_probe HKCU|HKLM "Key\Path" ValueName
// Exit status: 0 with the value on standard output, 1 when it is missing or
// not a string, 2 on wrong arguments.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                        nullptr);
    return s;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fputs("usage: kro_registry_probe HKCU|HKLM \"Key\\Path\" ValueName\n", stderr);
        return 2;
    }
    const std::wstring root_name = argv[1];
    HKEY root = nullptr;
    if (root_name == L"HKCU") root = HKEY_CURRENT_USER;
    if (root_name == L"HKLM") root = HKEY_LOCAL_MACHINE;
    if (root == nullptr) {
        std::fputs("root must be HKCU or HKLM\n", stderr);
        return 2;
    }
    DWORD size = 0;
    if (RegGetValueW(root, argv[2], argv[3], RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
        ERROR_SUCCESS) {
        std::fputs("missing\n", stderr);
        return 1;
    }
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, argv[2], argv[3], RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
        ERROR_SUCCESS) {
        std::fputs("missing\n", stderr);
        return 1;
    }
    value.resize(wcsnlen(value.c_str(), value.size()));
    std::printf("%s\n", utf8(value).c_str());
    return 0;
}
