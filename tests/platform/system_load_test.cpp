#include "platform/system_load.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace kro::platform {
namespace {

struct BusyCase {
    const char* name;
    CpuTimes earlier;
    CpuTimes later;
    double percent;
};

void PrintTo(const BusyCase& c, std::ostream* os) {
    *os << c.name;
}

class BusyPercent : public testing::TestWithParam<BusyCase> {};

TEST_P(BusyPercent, IsTheShareOfTimeNotIdle) {
    EXPECT_DOUBLE_EQ(cpu_busy_percent(GetParam().earlier, GetParam().later), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, BusyPercent,
    testing::Values(BusyCase{"all_idle", {100, 400}, {300, 600}, 0.0},
                    BusyCase{"all_busy", {100, 400}, {100, 600}, 100.0},
                    BusyCase{"quarter_busy", {1000, 2000}, {1300, 2400}, 25.0},
                    BusyCase{"odd_share", {0, 0}, {2, 3}, 100.0 / 3.0},
                    BusyCase{"no_time_passed", {100, 400}, {100, 400}, 0.0},
                    BusyCase{"total_went_backwards", {100, 400}, {150, 300}, 0.0},
                    // I/O wait, counted as idle on Linux, can go backwards: no idle time.
                    BusyCase{"idle_went_backwards", {100, 400}, {50, 600}, 100.0},
                    BusyCase{"idle_went_backwards_as_total_stood", {100, 400}, {50, 400}, 0.0},
                    BusyCase{"idle_ran_ahead_of_total", {0, 0}, {500, 200}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct MemoryCase {
    const char* name;
    MemoryStatus status;
    double percent;
};

void PrintTo(const MemoryCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoryPercent : public testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryPercent, IsTheShareNotAvailable) {
    EXPECT_DOUBLE_EQ(memory_in_use_percent(GetParam().status), GetParam().percent);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, MemoryPercent,
    testing::Values(MemoryCase{"nothing_used", {8, 8}, 0.0},
                    MemoryCase{"three_quarters", {1ull << 34, 1ull << 32}, 75.0},
                    MemoryCase{"all_used", {4096, 0}, 100.0}, MemoryCase{"no_total", {0, 0}, 0.0},
                    MemoryCase{"more_available_than_total", {100, 150}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The machine's counters are read for real: the total advances (waited for,
// a tick at a time, however busy the machine is), and the share between two
// readings is a share. The idle counter is not asserted to grow: Linux counts
// I/O wait as idle, and that can go backwards (the cases above).
TEST(SystemLoad, CpuTimesOfTheMachineAdvance) {
    const Fact<CpuTimes> first = read_cpu_times();
    ASSERT_TRUE(first) << first.error();
    EXPECT_GT(first.value().total, 0u);
    EXPECT_LE(first.value().idle, first.value().total);

    std::optional<CpuTimes> later;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!later && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const Fact<CpuTimes> now = read_cpu_times();
        ASSERT_TRUE(now) << now.error();
        if (now.value().total > first.value().total) later = now.value();
    }
    ASSERT_TRUE(later) << "the machine's processor time stood still for 30 s";
    EXPECT_LE(later->idle, later->total);

    const double percent = cpu_busy_percent(first.value(), *later);
    EXPECT_GE(percent, 0.0);
    EXPECT_LE(percent, 100.0);
}

TEST(SystemLoad, MemoryOfTheMachineIsInUseInPart) {
    const Fact<MemoryStatus> m = read_memory_status();
    ASSERT_TRUE(m) << m.error();
    EXPECT_GT(m.value().total, 0u);
    EXPECT_LE(m.value().available, m.value().total);
    // This program alone keeps some memory in use, and no machine runs
    // with all of it gone.
    const double percent = memory_in_use_percent(m.value());
    EXPECT_GT(percent, 0.0);
    EXPECT_LT(percent, 100.0);
}

}  // namespace
}  // namespace kro::platform
