#include "platform/window_shape.h"

#include <windows.h>

namespace kro::platform {

bool set_rounded_outline(std::uintptr_t native_window, int width, int height, int corner) {
    HWND hwnd = reinterpret_cast<HWND>(native_window);
    if (hwnd == nullptr) return false;
    // The toolkit's window may sit inside a frame window that the system manages.
    if (HWND parent = GetParent(hwnd)) hwnd = parent;
    // The system's own size of the window: at a fractional scale the
    // toolkit's scaled size can be a pixel off it, and an outline a pixel
    // short leaves the window's last row or column out.
    RECT r;
    if (GetWindowRect(hwnd, &r) && r.right > r.left && r.bottom > r.top) {
        width = static_cast<int>(r.right - r.left);
        height = static_cast<int>(r.bottom - r.top);
    }
    // A region made from a shape leaves out the shape's right and bottom
    // edges: one more on both keeps the window's last column and row.
    HRGN region = CreateRoundRectRgn(0, 0, width + 1, height + 1, corner, corner);
    if (region == nullptr) return false;
    if (SetWindowRgn(hwnd, region, TRUE) == 0) {
        DeleteObject(region);  // on success the system owns the region
        return false;
    }
    return true;
}

}  // namespace kro::platform
