#pragma once

#include <optional>

#include "platform/system_load.h"

namespace kro::ui {

// Cumulative processor time of the whole machine; only the difference
// between two readings means anything.
using CpuReading = kro::platform::CpuTimes;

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
