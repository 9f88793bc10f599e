#include "platform/motion_setting.h"

#include <windows.h>

namespace kro::platform {
namespace {

// Not every MinGW header names it: the "Show animations in Windows" switch,
// read as a BOOL.
constexpr UINT GET_CLIENT_AREA_ANIMATION = 0x1042;

}  // namespace

bool user_wants_less_motion() {
    BOOL animations = TRUE;
    if (SystemParametersInfoW(GET_CLIENT_AREA_ANIMATION, 0, &animations, 0) == FALSE) {
        return false;
    }
    return animations == FALSE;
}

}  // namespace kro::platform
