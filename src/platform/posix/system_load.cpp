/*
 * Reads processor times from /proc/stat and memory from /proc/meminfo; each reader fails with the
 * read's own error, or with a fixed message when the parser finds nothing usable.
 */
#include "platform/system_load.h"

#include "platform/posix/proc_text.h"
#include "platform/posix/read_file.h"

namespace kro::platform {

Fact<CpuTimes> read_cpu_times() {
    const auto stat = proc::read_text_file("/proc/stat");
    if (!stat) return Failure{stat.error()};
    const auto times = proc::parse_stat_cpu(stat.value());
    if (!times) return Failure{"/proc/stat: no readable cpu line"};
    return *times;
}

Fact<MemoryStatus> read_memory_status() {
    const auto meminfo = proc::read_text_file("/proc/meminfo");
    if (!meminfo) return Failure{meminfo.error()};
    const auto memory = proc::parse_meminfo(meminfo.value());
    if (!memory) return Failure{"/proc/meminfo: no MemTotal"};
    return *memory;
}

}  // namespace kro::platform
