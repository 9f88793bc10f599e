/*
 * Table tests of the window's frame arithmetic: the default geometry for a screen size, the clock
 * text, and wheel deltas turned into scroll units.
 */
#include <gtest/gtest.h>

#include "ui/window/frame/frame_maths.h"

namespace kro::ui {
namespace {

TEST(WindowGeometry, SizeTruncatedAndPositionRoundedDown) {
    const struct {
        QSize screen;
        QRect expected;
    } table[] = {
        {{800, 600}, {180, 105, 440, 390}},
        {{810, 610}, {182, 107, 445, 396}},
        {{1920, 1080}, {432, 189, 1056, 702}},
        {{1366, 768}, {307, 134, 751, 499}},
    };
    for (const auto& row : table) {
        EXPECT_EQ(window_geometry(row.screen), row.expected) << row.screen.width();
    }
}

TEST(ClockText, HoursAndMinutesWithTwoDigitsEach) {
    const struct {
        QTime time;
        const char* text;
    } table[] = {
        {QTime(9, 5, 59), "09:05"},   {QTime(21, 5, 0), "21:05"}, {QTime(0, 0, 0), "00:00"},
        {QTime(23, 59, 59), "23:59"}, {QTime(12, 30), "12:30"},
    };
    for (const auto& row : table) EXPECT_EQ(clock_text(row.time), QString::fromLatin1(row.text));
}

TEST(WheelUnits, OneUnitPerNotchTruncatedTowardZero) {
    const struct {
        int delta;
        int units;
    } table[] = {
        {120, -1}, {-240, 2}, {60, 0}, {-60, 0}, {119, 0}, {-119, 0}, {239, -1}, {360, -3},
    };
    for (const auto& row : table) EXPECT_EQ(wheel_units(row.delta), row.units) << row.delta;
}

}  // namespace
}  // namespace kro::ui
