/*
 * Checks the Windows text helpers: the release name given for a major, minor and build number, the
 * round trip between UTF-8 and UTF-16, and the failure message built from a subject and a system
 * error code.
 */
#include "platform/win32/win_text.h"

#include <gtest/gtest.h>

namespace kro::platform::win {
namespace {

struct ReleaseCase {
    DWORD major, minor, build;
    const char* release;
};

// The cases put the boundary between "10" and "11" at build 22000 within 10.0: 21999 still gives
// "10". A version with no name in the table, such as 5.1, is expected back as its major and minor
// numbers.
TEST(WindowsRelease, FollowsTheBuildNumberForTenAndEleven) {
    const ReleaseCase cases[] = {
        {10, 0, 19045, "10"}, {10, 0, 21999, "10"},  {10, 0, 22000, "11"},
        {10, 0, 26100, "11"}, {6, 3, 9600, "8.1"},   {6, 2, 9200, "8"},
        {6, 1, 7601, "7"},    {6, 0, 6002, "Vista"}, {5, 1, 2600, "5.1"},
    };
    for (const ReleaseCase& c : cases)
        EXPECT_EQ(windows_release(c.major, c.minor, c.build), c.release)
            << c.major << "." << c.minor << "." << c.build;
}

TEST(WinText, Utf16AndUtf8RoundTrip) {
    const std::string text = "Yerel Ağ Bağlantısı — Ethernet 🌐";
    const std::wstring w = wide(text);
    EXPECT_EQ(w.size(), 33u);  // 31 letters and blanks, and the globe as a surrogate pair
    EXPECT_EQ(utf8(w), text);
    EXPECT_EQ(utf8(L""), "");
}

TEST(WinText, FailureCarriesTheSystemsReason) {
    const Failure f = win32_failure("C:\\nowhere", ERROR_PATH_NOT_FOUND);
    // An rfind at position 0 asserts that the message begins with the subject and ": ". That
    // prefix is 12 characters, so the next check asks for a system reason after it.
    ASSERT_EQ(f.message.rfind("C:\\nowhere: ", 0), 0u) << f.message;
    EXPECT_GT(f.message.size(), 12u);
    EXPECT_NE(f.message.back(), '\n');

    // A code the system has no text for is given in hexadecimal.
    EXPECT_EQ(win32_failure("probe", 0x2EADBEEFu).message, "probe: error 0x2EADBEEF");
}

}  // namespace
}  // namespace kro::platform::win
