/*
 * Gathers the System Info facts by running each query in page order through take, which moves an
 * answer into its field or keeps its error; the first failing query ends the gathering with that
 * error.
 */
#include "platform/system_facts.h"

#include <utility>

namespace kro::platform {
namespace {

// Moves the answer into `target`, or keeps its failure in `error`.
template <class T>
bool take(Fact<T>&& fact, T& target, std::string& error) {
    if (!fact) {
        error = fact.error();
        return false;
    }
    target = std::move(fact).value();
    return true;
}

}  // namespace

double drive_percent_used(const DriveSpace& d) {
    const double in_reach = static_cast<double>(d.used) + static_cast<double>(d.free);
    if (in_reach <= 0.0) return 0.0;
    // E.g. used 30 and free 70 give 100 * 30 / 100 = 30; total plays no part, so blocks kept back
    // do not count.
    return 100.0 * static_cast<double>(d.used) / in_reach;
}

Fact<SystemFacts> gather_system_facts(bool gpu_available) {
    SystemFacts f;
    std::string error;
    if (!take(os_identity(), f.os, error) || !take(processor_name(), f.processor, error) ||
        !take(core_counts(), f.cores, error) || !take(max_frequency_mhz(), f.max_mhz, error) ||
        !take(read_memory_status(), f.memory, error) ||
        !take(drive_space(system_drive()), f.system_drive, error))
        return Failure{std::move(error)};
    // Not passed through take: query_gpu returns no Fact and carries its own outcome, so it cannot
    // end the gathering.
    f.gpu = query_gpu(gpu_available);
    if (!take(network_interfaces(), f.interfaces, error) ||
        !take(uptime_seconds(), f.uptime_seconds, error))
        return Failure{std::move(error)};
    return f;
}

}  // namespace kro::platform
