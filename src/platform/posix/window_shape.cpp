#include "platform/window_shape.h"

namespace kro::platform {

// No window-region call here; the interface falls back to a widget mask.
bool set_rounded_outline(std::uintptr_t, int, int, int) {
    return false;
}

}  // namespace kro::platform
