// Windows only: the session's lock notice reaches the clocks through the
// process's native event stream, as the system would deliver it.
#include <gtest/gtest.h>
#include <windows.h>
#include <wtsapi32.h>

#include <QCoreApplication>
#include <QWidget>
#include <optional>

#include "ui/toolkit/animation.h"
#include "ui/toolkit/frame_clock.h"

namespace kro::ui {
namespace {

void deliver_session_change(WPARAM what) {
    ASSERT_NE(PostThreadMessageW(GetCurrentThreadId(), WM_WTSSESSION_CHANGE, what, 0), FALSE);
    QCoreApplication::processEvents();
}

TEST(SessionLock, ALockNoticeHoldsEveryClockUntilTheUnlock) {
    QWidget first;
    QWidget second;
    FrameClock& one = FrameClock::of(&first);
    FrameClock& two = FrameClock::of(&second);
    one.set_manual(true);
    two.set_manual(true);
    long long ticks = 0;
    Animation loop(&first, [&ticks]() -> std::optional<int> {
        ++ticks;
        return 20;
    });
    loop.start();

    deliver_session_change(WTS_SESSION_LOCK);
    EXPECT_TRUE(one.is_paused(FrameClock::Pause::session_locked));
    EXPECT_TRUE(two.is_paused(FrameClock::Pause::session_locked));
    one.advance(200);
    EXPECT_EQ(ticks, 1);

    // Other session changes (a remote connection) say nothing about the lock.
    deliver_session_change(WTS_REMOTE_CONNECT);
    EXPECT_TRUE(one.is_paused());

    deliver_session_change(WTS_SESSION_UNLOCK);
    EXPECT_FALSE(one.is_paused());
    EXPECT_FALSE(two.is_paused());
    one.advance(200);
    EXPECT_EQ(ticks, 11);
}

}  // namespace
}  // namespace kro::ui
