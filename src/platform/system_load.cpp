#include "platform/system_load.h"

#include <algorithm>

namespace kro::platform {

double cpu_busy_percent(const CpuTimes& earlier, const CpuTimes& later) {
    // A total that stood still or went backwards (a processor taken offline
    // between the readings) makes no meaningful figure.
    if (later.total <= earlier.total) return 0.0;
    const std::uint64_t elapsed = later.total - earlier.total;
    // Linux counts I/O wait as idle, and that counter can go backwards: no
    // idle time at all then, not a figure thrown away.
    const std::uint64_t idle =
        later.idle >= earlier.idle ? std::min(later.idle - earlier.idle, elapsed) : 0;
    return 100.0 * static_cast<double>(elapsed - idle) / static_cast<double>(elapsed);
}

double memory_in_use_percent(const MemoryStatus& m) {
    if (m.total == 0) return 0.0;
    const std::uint64_t available = std::min(m.available, m.total);
    return 100.0 * static_cast<double>(m.total - available) / static_cast<double>(m.total);
}

}  // namespace kro::platform
