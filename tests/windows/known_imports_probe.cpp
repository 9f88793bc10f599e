// Imports from the same KnownDLLs as the program and from nothing else, and
// starts nothing: what it loads beyond them is what the system (here Wine)
// loads for its own DLLs, which app_dll_folder leaves out of what it plants.
// clang-format off
#include <winsock2.h>  // before windows.h
#include <windows.h>
// clang-format on

#include <commdlg.h>
#include <imm.h>
#include <oleauto.h>
#include <shellapi.h>
#include <shellscalingapi.h>
#include <shlwapi.h>

int main(int argc, char**) {
    // Never true: the calls only make the imports.
    if (argc > 1000) {
        RegCloseKey(nullptr);
        (void)CommDlgExtendedError();
        (void)GetStockObject(WHITE_BRUSH);
        (void)ImmGetContext(nullptr);
        (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        SysFreeString(nullptr);
        PROCESS_DPI_AWARENESS awareness{};
        (void)GetProcessDpiAwareness(nullptr, &awareness);
        (void)ShellExecuteW(nullptr, nullptr, L"", nullptr, nullptr, SW_HIDE);
        (void)PathIsRelativeW(L"");
        (void)GetDesktopWindow();
        (void)WSAGetLastError();
    }
    return 0;
}
