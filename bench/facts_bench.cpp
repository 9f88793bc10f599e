// How long gathering the System Info facts takes: the GPU facility probe the
// program's entry makes, one full gathering (first and repeated), each query
// on its own, and a CPU-times reading for the meters. Prints figures and the
// facts themselves; asserts nothing.
//
// Usage: facts_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/system_facts.h"
#include "platform/system_load.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace kro::platform;

// Converts the time since `start` on the steady clock into fractional milliseconds, so a change to
// the wall clock during a run cannot skew a figure.
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double time_once(const std::function<void()>& f) {
    const auto start = Clock::now();
    f();
    return ms_since(start);
}

// Median and worst of `runs` calls, after one call that is reported apart.
void report(const char* what, int runs, const std::function<void()>& f) {
    // The first call is kept out of the sorted samples, so one-off work in a first call does not
    // shift the median or the max.
    const double first = time_once(f);
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) t.push_back(time_once(f));
    std::sort(t.begin(), t.end());
    // `runs` is at least 1 here, so `t` is never empty. The median is the element at size/2: with
    // 20 runs it is index 10, the upper of the two middle values. With a single run, the median
    // and the max are the same sample.
    std::printf("%-28s first %8.3f ms   median %8.3f ms   max %8.3f ms\n", what, first,
                t[t.size() / 2], t.back());
}

// Turns the GPU query's outcome into the word printed on the gpu line of the facts.
const char* outcome_name(GpuQuery::Outcome o) {
    switch (o) {
        case GpuQuery::Outcome::facility_missing:
            return "facility missing";
        case GpuQuery::Outcome::no_gpu:
            return "no GPU";
        case GpuQuery::Outcome::failed:
            return "query failed";
        case GpuQuery::Outcome::found:
            return "found";
    }
    // This is reached only for a value outside the four named outcomes.
    return "?";
}

}  // namespace

int main(int argc, char** argv) {
    // `atoi` gives 0 for text that is not a number, so both "abc" and "-5" end up as one run.
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 20);

    bool available = false;
    // The probe is timed once on its own. Its answer is then passed to `gather_system_facts` and
    // `query_gpu` below, so they work from the same availability.
    const double probe = time_once([&] { available = gpu_facility_available(); });
    // The name is copied into a `std::string` so that `printf` gets a terminated C string.
    std::printf("GPU facility %s: %s (probe %.3f ms)\n", std::string(gpu_facility_name()).c_str(),
                available ? "available" : "not available", probe);

    // Each `report` line makes `runs + 1` calls and throws the results away. Only the indented
    // lines below time single queries.
    report("gather_system_facts", runs, [&] { (void)gather_system_facts(available); });
    report("  os_identity", runs, [] { (void)os_identity(); });
    report("  processor_name", runs, [] { (void)processor_name(); });
    report("  core_counts", runs, [] { (void)core_counts(); });
    report("  max_frequency_mhz", runs, [] { (void)max_frequency_mhz(); });
    report("  read_memory_status", runs, [] { (void)read_memory_status(); });
    report("  drive_space", runs, [] { (void)drive_space(system_drive()); });
    report("  query_gpu", runs, [&] { (void)query_gpu(available); });
    report("  network_interfaces", runs, [] { (void)network_interfaces(); });
    report("  uptime_seconds", runs, [] { (void)uptime_seconds(); });
    report("read_cpu_times (meters)", runs, [] { (void)read_cpu_times(); });

    // One more gathering, used to print the facts themselves. A failure is printed and still exits
    // 0, since nothing is asserted.
    const Fact<SystemFacts> facts = gather_system_facts(available);
    if (!facts) {
        std::printf("gathering failed: %s\n", facts.error().c_str());
        return 0;
    }
    const SystemFacts& f = facts.value();
    std::printf("\nos        %s %s | %s\n", f.os.name.c_str(), f.os.release.c_str(),
                f.os.version.c_str());
    // A count or frequency that could not be read prints as -1.
    std::printf("processor %s | cores %d | threads %d | max MHz %.0f\n", f.processor.c_str(),
                f.cores.physical.value_or(-1), f.cores.logical.value_or(-1),
                f.max_mhz.value_or(-1.0));
    // The values are cast so they always match `%llu`, whatever the width of the fields.
    std::printf("memory    %llu of %llu bytes available\n",
                static_cast<unsigned long long>(f.memory.available),
                static_cast<unsigned long long>(f.memory.total));
    std::printf("drive     %llu total, %llu free, %llu used\n",
                static_cast<unsigned long long>(f.system_drive.total),
                static_cast<unsigned long long>(f.system_drive.free),
                static_cast<unsigned long long>(f.system_drive.used));
    std::printf("gpu       %s: %s", f.gpu.facility.c_str(), outcome_name(f.gpu.outcome));
    if (!f.gpu.name.empty()) std::printf(" %s", f.gpu.name.c_str());
    // The VRAM size is printed only when the query gave one.
    if (f.gpu.vram_mb) std::printf(", %.0f MB", *f.gpu.vram_mb);
    if (!f.gpu.error.empty()) std::printf(" (%s)", f.gpu.error.c_str());
    std::printf("\n");
    // Each interface gets its own line, with all of its addresses after the name.
    for (const NetworkInterface& i : f.interfaces) {
        std::printf("interface %s:", i.name.c_str());
        for (const InterfaceAddress& a : i.addresses) std::printf(" %s", a.text.c_str());
        std::printf("\n");
    }
    std::printf("uptime    %.1f s\n", f.uptime_seconds);
    return 0;
}
