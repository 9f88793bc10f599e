#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/fact.h"

// Text helpers shared by the Windows system queries.
namespace kro::platform::win {

// UTF-16 from the system to UTF-8 and back; invalid sequences become U+FFFD.
[[nodiscard]] std::string utf8(std::wstring_view text);
[[nodiscard]] std::wstring wide(std::string_view utf8_text);

// The failure "<what>: <the system's text for code>", where code is a Win32
// error or an HRESULT; the code in hex when the system has no text for it.
[[nodiscard]] Failure win32_failure(std::string_view what, DWORD code);

// The marketing release of a Windows version: "11" for 10.0 from build 22000
// on (Windows 11 kept the version number 10.0), "10", "8.1", "8", "7",
// "Vista", otherwise "major.minor".
[[nodiscard]] std::string windows_release(DWORD major, DWORD minor, DWORD build);

}  // namespace kro::platform::win
