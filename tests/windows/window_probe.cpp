// Looks at a top-level window from outside, as the system sees it, for the
// Wine drives of the program: where it is in device pixels, the outline the
// program gave it, whether its taskbar button and system menu can minimise
// it, and whether that works.
//
// Usage: kro_window_probe DESKTOP TITLE SECONDS what|minimise|close
//   DESKTOP  the desktop the window is on ("-": the probe's own), such as
//            the virtual desktop of `wine explorer /desktop=NAME,WxH`
//   what     prints "window L T R B" (screen pixels), "region L T R B" (the
//            window's outline in its own pixels) or "region none", and
//            "minimise_box N" and "system_menu N" (1 when the style has them)
//   minimise minimises it as its taskbar button and system menu do
//            (WM_SYSCOMMAND), then restores it; prints "minimised N",
//            "restored N" and "same_place N"
//   close    asks it to close (WM_CLOSE)
// Exit status 0, or 1 when no such window showed within SECONDS.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

// Waits for the desktop (it comes up with the program started in it) and
// for the window on it.
HWND find_window(const wchar_t* desktop, const wchar_t* title, int seconds) {
    bool on_desktop = std::wcscmp(desktop, L"-") == 0;
    for (int waited = 0; waited <= seconds * 20; ++waited) {
        if (!on_desktop) {
            HDESK d = OpenDesktopW(desktop, 0, FALSE, GENERIC_ALL);
            on_desktop = d != nullptr && SetThreadDesktop(d);
        }
        if (on_desktop) {
            HWND w = FindWindowW(nullptr, title);
            if (w != nullptr && IsWindowVisible(w)) return w;
        }
        Sleep(50);
    }
    return nullptr;
}

// Waits up to 5 s for IsIconic to become `iconic`.
bool wait_iconic(HWND w, bool iconic) {
    for (int i = 0; i < 100; ++i) {
        if ((IsIconic(w) != FALSE) == iconic) return true;
        Sleep(50);
    }
    return false;
}

void print_what(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    std::printf("window %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    RECT box;
    if (GetWindowRgn(w, region) != ERROR && GetRgnBox(region, &box) != ERROR) {
        std::printf("region %ld %ld %ld %ld\n", box.left, box.top, box.right, box.bottom);
    } else {
        std::printf("region none\n");
    }
    DeleteObject(region);
    const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE);
    std::printf("minimise_box %d\nsystem_menu %d\n", (style & WS_MINIMIZEBOX) != 0 ? 1 : 0,
                (style & WS_SYSMENU) != 0 ? 1 : 0);
}

void minimise_and_restore(HWND w) {
    RECT before;
    GetWindowRect(w, &before);
    SendMessageW(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    std::printf("minimised %d\n", wait_iconic(w, true) ? 1 : 0);
    SendMessageW(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    const bool restored = wait_iconic(w, false);
    std::printf("restored %d\n", restored ? 1 : 0);
    RECT after;
    GetWindowRect(w, &after);
    std::printf("same_place %d\n", restored && EqualRect(&before, &after) ? 1 : 0);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: kro_window_probe DESKTOP TITLE SECONDS what|minimise|close\n");
        return 2;
    }
    // Device pixels, whatever the display scale.
    SetProcessDPIAware();
    HWND w = find_window(argv[1], argv[2], _wtoi(argv[3]));
    if (w == nullptr) {
        std::fprintf(stderr, "no window \"%ls\" on desktop %ls\n", argv[2], argv[1]);
        return 1;
    }
    if (std::wcscmp(argv[4], L"what") == 0) {
        print_what(w);
    } else if (std::wcscmp(argv[4], L"minimise") == 0) {
        minimise_and_restore(w);
    } else if (std::wcscmp(argv[4], L"close") == 0) {
        PostMessageW(w, WM_CLOSE, 0, 0);
    } else {
        std::fprintf(stderr, "unknown request %ls\n", argv[4]);
        return 2;
    }
    std::fflush(stdout);
    return 0;
}
