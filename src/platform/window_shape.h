#pragma once

#include <cstdint>

namespace kro::platform {

// Gives the top-level frame window that owns `native_window` (a window id as
// the toolkit hands it out) a rounded outline with corner ellipses of
// `corner` × `corner` pixels, redrawn at once. `width` and `height` are the
// window's size in device pixels as the caller has it; where the system
// tells the frame window's own size, that is taken instead. Returns false
// where the platform has no such call or it failed; the caller then shapes
// the window its own way or leaves it rectangular.
bool set_rounded_outline(std::uintptr_t native_window, int width, int height, int corner);

}  // namespace kro::platform
