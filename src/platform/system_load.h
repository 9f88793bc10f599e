#pragma once

#include <cstdint>

#include "platform/fact.h"

namespace kro::platform {

// Cumulative processor time of the whole machine, summed over all logical
// processors, in the platform's own ticks. Only differences between two
// readings mean anything.
struct CpuTimes {
    std::uint64_t idle = 0;
    std::uint64_t total = 0;  // idle included
};

[[nodiscard]] Fact<CpuTimes> read_cpu_times();

// The share of `later.total - earlier.total` that was not idle, in percent
// (0 to 100). Readings that show no time passing, or counters that went
// backwards, give 0.
[[nodiscard]] double cpu_busy_percent(const CpuTimes& earlier, const CpuTimes& later);

// Physical memory, in bytes. "Available" is what could be handed to programs
// without swapping (Windows' available physical memory, Linux' MemAvailable);
// the rest counts as in use.
struct MemoryStatus {
    std::uint64_t total = 0;
    std::uint64_t available = 0;
};

[[nodiscard]] Fact<MemoryStatus> read_memory_status();

// (total - available) / total in percent, 0 to 100; 0 for an empty total.
[[nodiscard]] double memory_in_use_percent(const MemoryStatus& m);

}  // namespace kro::platform
