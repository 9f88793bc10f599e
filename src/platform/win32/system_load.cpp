/*
 * Reads the raw load counters: cumulative processor times from GetSystemTimes and physical memory
 * totals. Each comes back as a Fact that carries the system's error text on failure.
 */
#include "platform/system_load.h"

#include <windows.h>

#include "platform/win32/win_text.h"

namespace kro::platform {
namespace {

std::uint64_t ticks(const FILETIME& t) {
    // Joins the two halves of a 64-bit count of 100-nanosecond units. For example, high 1 and low
    // 5 give 4294967301.
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

Fact<CpuTimes> read_cpu_times() {
    FILETIME idle{}, kernel{}, user{};
    if (!GetSystemTimes(&idle, &kernel, &user))
        return win::win32_failure("GetSystemTimes", GetLastError());
    // Kernel time includes the idle time.
    return CpuTimes{ticks(idle), ticks(kernel) + ticks(user)};
}

Fact<MemoryStatus> read_memory_status() {
    MEMORYSTATUSEX m{};
    m.dwLength = sizeof m;
    if (!GlobalMemoryStatusEx(&m))
        return win::win32_failure("GlobalMemoryStatusEx", GetLastError());
    return MemoryStatus{m.ullTotalPhys, m.ullAvailPhys};
}

}  // namespace kro::platform
