// Minimises or restores a top-level window found by its exact title, from the
// Windows side, as a click on the taskbar would: under Wine on a display
// without a window manager nothing else can minimise the program's window.
// Usage: wine_window_state.exe minimise|restore TITLE
// Exit status 0 when the window was found, 1 when not, 2 on a wrong call.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    HWND window = FindWindowA(nullptr, argv[2]);
    if (window == nullptr) return 1;
    ShowWindow(window, std::strcmp(argv[1], "minimise") == 0 ? SW_MINIMIZE : SW_RESTORE);
    return 0;
}
