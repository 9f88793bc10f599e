#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "platform/motion_setting.h"

namespace {

// The "Show animations in Windows" switch, as SystemParametersInfoW names it
// (declared here: not every MinGW header has them).
constexpr UINT GET_CLIENT_AREA_ANIMATION = 0x1042;
constexpr UINT SET_CLIENT_AREA_ANIMATION = 0x1043;

bool set_animations(BOOL on) {
    // The new value travels in the pointer itself; 0: neither written to the
    // user's profile nor announced to other programs.
    return SystemParametersInfoW(SET_CLIENT_AREA_ANIMATION, 0,
                                 reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(on)),
                                 0) != FALSE;
}

// Puts the switch back as it was, whatever the test did with it.
class KeepsAnimationsSetting {
  public:
    KeepsAnimationsSetting() {
        read_ = SystemParametersInfoW(GET_CLIENT_AREA_ANIMATION, 0, &was_, 0) != FALSE;
    }
    ~KeepsAnimationsSetting() {
        if (read_) set_animations(was_);
    }
    KeepsAnimationsSetting(const KeepsAnimationsSetting&) = delete;
    KeepsAnimationsSetting& operator=(const KeepsAnimationsSetting&) = delete;
    [[nodiscard]] bool read() const { return read_; }
    [[nodiscard]] BOOL was() const { return was_; }

  private:
    BOOL was_ = TRUE;
    bool read_ = false;
};

TEST(MotionSetting, ReadsTheShowAnimationsSwitchBothWays) {
    const KeepsAnimationsSetting keep;
    ASSERT_TRUE(keep.read()) << "the system has no such switch";
    EXPECT_EQ(kro::platform::user_wants_less_motion(), keep.was() == FALSE)
        << "the prefix's own setting, as found";
    struct Case {
        BOOL animations;
        bool less_motion;
    };
    for (const Case& c : {Case{FALSE, true}, Case{TRUE, false}, Case{FALSE, true}}) {
        ASSERT_TRUE(set_animations(c.animations)) << GetLastError();
        EXPECT_EQ(kro::platform::user_wants_less_motion(), c.less_motion) << c.animations;
    }
}

}  // namespace
