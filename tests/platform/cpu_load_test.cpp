#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/system_load.h"

namespace kro::platform {
namespace {

// The machine's load over `gap`, measured the way the meters measure it.
double load_over(std::chrono::milliseconds gap) {
    const Fact<CpuTimes> before = read_cpu_times();
    std::this_thread::sleep_for(gap);
    const Fact<CpuTimes> after = read_cpu_times();
    if (!before || !after) ADD_FAILURE() << (before ? after.error() : before.error());
    return before && after ? cpu_busy_percent(before.value(), after.value()) : -1.0;
}

// Keeps every logical processor busy from construction until destruction.
class Spinners {
  public:
    Spinners() {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                running_.fetch_add(1);
                volatile unsigned long long x = 0;
                while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
            });
        while (running_.load() < static_cast<int>(n)) std::this_thread::yield();
    }
    ~Spinners() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }
    Spinners(const Spinners&) = delete;
    Spinners& operator=(const Spinners&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::atomic<int> running_{0};
    std::vector<std::thread> threads_;
};

// With a thread spinning on every processor the machine is busy whoever else
// runs, so that reading is always high. The reading without them depends on
// the other users of a shared machine: one round in a few, idle then busy,
// must show a clear rise, unless other work kept the machine saturated in
// every round, when no rise can be seen (reported as skipped).
TEST(CpuLoad, SpinningOnEveryProcessorRaisesTheFigure) {
    constexpr auto gap = std::chrono::milliseconds(200);
    std::ostringstream rounds;
    bool rose = false;
    bool ever_idle = false;
    for (int round = 0; round < 15 && !rose; ++round) {
        const double idle = load_over(gap);
        double busy = 0.0;
        {
            const Spinners spinners;
            busy = load_over(gap);
        }
        rounds << " [idle " << idle << ", busy " << busy << "]";
        ASSERT_GE(idle, 0.0);
        ASSERT_LE(idle, 100.0);
        ASSERT_GE(busy, 70.0) << "every processor was spinning:" << rounds.str();
        ASSERT_LE(busy, 100.0);
        ever_idle = ever_idle || idle < 85.0;
        rose = busy >= idle + 15.0;
    }
    if (!rose && !ever_idle)
        GTEST_SKIP() << "other work kept the machine saturated:" << rounds.str();
    EXPECT_TRUE(rose) << "no round rose clearly:" << rounds.str();
}

}  // namespace
}  // namespace kro::platform
