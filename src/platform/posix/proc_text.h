#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/system_load.h"

// Readers of the text files Linux describes itself in (/proc, /etc,
// sysfs). Pure functions over the text, so that each format can be checked
// against small samples.
namespace kro::platform::proc {

// The aggregate "cpu" line of /proc/stat. Idle is idle + iowait; the total
// leaves out the guest columns, which the user columns already contain.
[[nodiscard]] std::optional<CpuTimes> parse_stat_cpu(std::string_view stat);

// MemTotal and MemAvailable of /proc/meminfo, in bytes. Kernels older than
// 3.14 lack MemAvailable; MemFree + Buffers + Cached stands in for it then.
[[nodiscard]] std::optional<MemoryStatus> parse_meminfo(std::string_view meminfo);

// The value of `key` in lines of KEY=value, as os-release and sysfs uevent
// files write them, its quotes and escapes removed; absent when not set.
[[nodiscard]] std::optional<std::string> assigned_value(std::string_view text,
                                                        std::string_view key);

// The first "model name" of /proc/cpuinfo, trimmed; empty when there is none.
[[nodiscard]] std::string cpuinfo_model_name(std::string_view cpuinfo);

// The distinct (physical id, core id) pairs of /proc/cpuinfo; empty when the
// file does not give them (many non-x86 kernels).
[[nodiscard]] std::set<std::pair<std::string, std::string>> cpuinfo_core_pairs(
    std::string_view cpuinfo);

// The first figure of /proc/uptime: seconds since boot.
[[nodiscard]] std::optional<double> parse_uptime(std::string_view uptime);

// A sysfs attribute holding one whole number, such as cpuinfo_max_freq.
[[nodiscard]] std::optional<long long> parse_number(std::string_view text);

// The whitespace-trimmed text.
[[nodiscard]] std::string_view trim(std::string_view text);

}  // namespace kro::platform::proc
