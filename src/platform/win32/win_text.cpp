/*
 * Implements the shared Windows text helpers: conversion between UTF-16 and UTF-8, a Failure
 * carrying the system's message for an error code, and a release name from version numbers.
 */
#include "platform/win32/win_text.h"

#include <cstdio>

namespace kro::platform::win {

std::string utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // Both conversions first ask for the length with no output buffer, then convert into a string
    // of exactly that size. The length is passed in explicitly, so no terminating null is written.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring wide(std::string_view utf8_text) {
    if (utf8_text.empty()) return {};
    const int size = static_cast<int>(utf8_text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), size, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8_text.data(), size, out.data(), n);
    return out;
}

Failure win32_failure(std::string_view what, DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // The system allocates the message buffer, and it is freed whether or not any text was taken
    // from it.
    std::wstring text = n > 0 && buffer != nullptr ? std::wstring(buffer, n) : std::wstring();
    if (buffer != nullptr) LocalFree(buffer);
    // System messages end in a line break, removed here: "Access is denied.\r\n" becomes "Access
    // is denied.".
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty()) {
        char hex[16];
        // For example, a code 0x1234 with no text gives "what: error 0x00001234".
        std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
        return Failure{std::string(what) + ": error " + hex};
    }
    return Failure{std::string(what) + ": " + utf8(text)};
}

std::string windows_release(DWORD major, DWORD minor, DWORD build) {
    if (major == 10 && minor == 0) return build >= 22000 ? "11" : "10";
    if (major == 6) {
        switch (minor) {
            case 0:
                return "Vista";
            case 1:
                return "7";
            case 2:
                return "8";
            case 3:
                return "8.1";
            default:
                break;
        }
    }
    // For example, 6.4 falls through to "6.4".
    return std::to_string(major) + "." + std::to_string(minor);
}

}  // namespace kro::platform::win
