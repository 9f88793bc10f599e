#include "platform/motion_setting.h"

namespace kro::platform {

// The desktops the Linux build serves for development each keep such a
// wish in their own place; none is asked.
bool user_wants_less_motion() {
    return false;
}

}  // namespace kro::platform
