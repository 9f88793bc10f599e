#pragma once

#include <filesystem>
#include <optional>

#include "platform/system_facts.h"

// Readers of sysfs trees, given their root so that tests can hand them a
// small copy. The real roots are /sys/devices/system/cpu and /sys/class/drm.
namespace kro::platform::sysfs {

// Distinct (physical_package_id, core_id) pairs over cpu<N>/topology;
// absent when no processor has them.
[[nodiscard]] std::optional<int> physical_cores(const std::filesystem::path& cpu_dir);

// The highest cpu<N>/cpufreq/cpuinfo_max_freq, in MHz; absent when no
// processor has a frequency record.
[[nodiscard]] std::optional<double> max_mhz(const std::filesystem::path& cpu_dir);

// The first card<N> of a DRM class directory, named by its driver and PCI id,
// with its memory where the driver publishes it (amdgpu's
// mem_info_vram_total). `facility` is left for the caller.
[[nodiscard]] GpuQuery first_drm_gpu(const std::filesystem::path& drm_dir);

}  // namespace kro::platform::sysfs
