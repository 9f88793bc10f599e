#include "platform/system_facts.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/posix/proc_text.h"
#include "platform/posix/read_file.h"
#include "platform/posix/sysfs.h"

namespace kro::platform {
namespace {

namespace fs = std::filesystem;

// Plain text, not paths: a detached System Info worker may still ask after
// static destruction has begun, and a namespace-level fs::path would be gone.
constexpr std::string_view CPU_DIR = "/sys/devices/system/cpu";
constexpr std::string_view DRM_DIR = "/sys/class/drm";

}  // namespace

Fact<OsIdentity> os_identity() {
    utsname u{};
    if (::uname(&u) != 0) return proc::errno_failure("uname", errno);
    // The distribution's own name and version when it says them (it nearly
    // always does); the kernel's otherwise.
    auto os_release = proc::read_text_file("/etc/os-release");
    if (!os_release) os_release = proc::read_text_file("/usr/lib/os-release");
    const std::string text = os_release ? os_release.value() : std::string();

    OsIdentity id;
    id.name = proc::assigned_value(text, "NAME").value_or(u.sysname);
    id.release = proc::assigned_value(text, "VERSION_ID").value_or(u.release);
    id.version = std::string(u.release) + " " + u.version;
    return id;
}

Fact<std::string> processor_name() {
    const auto cpuinfo = proc::read_text_file("/proc/cpuinfo");
    if (!cpuinfo) return Failure{cpuinfo.error()};
    return proc::cpuinfo_model_name(cpuinfo.value());
}

Fact<CoreCounts> core_counts() {
    CoreCounts counts;
    if (const long n = ::sysconf(_SC_NPROCESSORS_ONLN); n >= 1)
        counts.logical = static_cast<int>(n);

    counts.physical = sysfs::physical_cores(CPU_DIR);
    if (!counts.physical) {
        // Some kernels keep no topology in sysfs but still name the cores.
        if (const auto cpuinfo = proc::read_text_file("/proc/cpuinfo")) {
            const auto pairs = proc::cpuinfo_core_pairs(cpuinfo.value());
            if (!pairs.empty()) counts.physical = static_cast<int>(pairs.size());
        }
    }
    return counts;
}

Fact<std::optional<double>> max_frequency_mhz() {
    return sysfs::max_mhz(CPU_DIR);
}

std::string_view system_drive() {
    return "/";
}

Fact<DriveSpace> drive_space(std::string_view path) {
    const std::string p(path);
    struct statvfs s {};
    if (::statvfs(p.c_str(), &s) != 0) return proc::errno_failure(p, errno);
    const std::uint64_t unit = s.f_frsize != 0 ? s.f_frsize : s.f_bsize;
    DriveSpace d;
    d.total = static_cast<std::uint64_t>(s.f_blocks) * unit;
    d.free = static_cast<std::uint64_t>(s.f_bavail) * unit;
    d.used = static_cast<std::uint64_t>(s.f_blocks - std::min(s.f_bfree, s.f_blocks)) * unit;
    return d;
}

Fact<std::vector<NetworkInterface>> network_interfaces() {
    ifaddrs* raw = nullptr;
    if (::getifaddrs(&raw) != 0) return proc::errno_failure("getifaddrs", errno);
    const std::unique_ptr<ifaddrs, decltype(&::freeifaddrs)> list(raw, &::freeifaddrs);

    // One entry per interface and address; the interfaces come first with
    // their hardware addresses, in the kernel's order, which is the order kept.
    std::vector<NetworkInterface> interfaces;
    for (const ifaddrs* a = list.get(); a != nullptr; a = a->ifa_next) {
        if (a->ifa_name == nullptr) continue;
        const std::string_view name = a->ifa_name;
        auto it = std::find_if(interfaces.begin(), interfaces.end(),
                               [&](const NetworkInterface& i) { return i.name == name; });
        if (it == interfaces.end())
            it = interfaces.insert(interfaces.end(), NetworkInterface{std::string(name), {}});
        if (a->ifa_addr == nullptr) continue;

        char text[INET6_ADDRSTRLEN] = {};
        if (a->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr)
                it->addresses.push_back({AddressFamily::ipv4, text});
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            if (::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text) != nullptr)
                it->addresses.push_back({AddressFamily::ipv6, text});
        }
    }
    return interfaces;
}

Fact<double> uptime_seconds() {
    const auto text = proc::read_text_file("/proc/uptime");
    if (!text) return Failure{text.error()};
    const auto seconds = proc::parse_uptime(text.value());
    if (!seconds) return Failure{"/proc/uptime: no uptime figure"};
    return *seconds;
}

// The kernel's DRM devices stand in for a GPU list: there is no library to
// ask, and sysfs names every display controller with a driver.
std::string_view gpu_facility_name() {
    return "DRM";
}

bool gpu_facility_available() {
    std::error_code ec;
    return fs::is_directory(DRM_DIR, ec);
}

GpuQuery query_gpu(bool facility_available) {
    GpuQuery q = facility_available ? sysfs::first_drm_gpu(DRM_DIR) : GpuQuery{};
    q.facility = std::string(gpu_facility_name());
    return q;
}

}  // namespace kro::platform
