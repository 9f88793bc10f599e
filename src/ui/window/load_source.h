#pragma once

#include <cstdint>
#include <optional>

namespace kro::ui {

// Cumulative processor time of the whole machine (all logical processors) in
// the system's own ticks; only the difference between two readings means
// anything.
struct CpuReading {
    std::uint64_t idle = 0;
    std::uint64_t total = 0;  // idle included
};

// Where the sidebar's meters read the machine's load. Both calls return at
// once (no sampling interval); nullopt when the system cannot answer, which
// ends the meters' refresh cycle.
class LoadSource {
  public:
    virtual ~LoadSource() = default;

    [[nodiscard]] virtual std::optional<CpuReading> cpu_times() = 0;
    // Physical memory in use, in percent (0 to 100).
    [[nodiscard]] virtual std::optional<double> memory_percent() = 0;
};

}  // namespace kro::ui
