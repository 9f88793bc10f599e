#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fact.h"
#include "platform/system_load.h"

namespace kro::platform {

// What the System Info page shows about the machine, read from the system.
// Every query runs synchronously and may take a moment (the GPU one loads a
// graphics library): call them off the UI thread. Texts are UTF-8.

struct OsIdentity {
    std::string name;     // "Windows", or the distribution's name
    std::string release;  // "10" or "11" on Windows, the distribution's version elsewhere
    std::string version;  // "10.0.22631" on Windows, the kernel's release and build elsewhere
};

[[nodiscard]] Fact<OsIdentity> os_identity();

// The processor's identification string, trimmed; empty when the system has
// none to give.
[[nodiscard]] Fact<std::string> processor_name();

// Either count is absent when the platform cannot tell it.
struct CoreCounts {
    std::optional<int> physical;
    std::optional<int> logical;
};

[[nodiscard]] Fact<CoreCounts> core_counts();

// The processor's maximum frequency in MHz; absent when the system keeps no
// frequency record (common on virtual machines).
[[nodiscard]] Fact<std::optional<double>> max_frequency_mhz();

// Sizes in bytes of the drive holding `path`. `free` is what the current user
// may still write; `used` excludes blocks the file system keeps back, so
// used + free can fall short of total.
struct DriveSpace {
    std::uint64_t total = 0;
    std::uint64_t free = 0;
    std::uint64_t used = 0;
};

// "C:\" on Windows, "/" elsewhere.
[[nodiscard]] std::string_view system_drive();
[[nodiscard]] Fact<DriveSpace> drive_space(std::string_view path);

// used / (used + free) in percent, as disk tools report it; 0 for an empty drive.
[[nodiscard]] double drive_percent_used(const DriveSpace& d);

enum class AddressFamily { ipv4, ipv6 };

struct InterfaceAddress {
    AddressFamily family = AddressFamily::ipv4;
    std::string text;  // dotted quad, or the usual IPv6 text
};

// One network interface with its IP addresses, in the system's order.
// Hardware addresses are not listed.
struct NetworkInterface {
    std::string name;  // the friendly name on Windows ("Ethernet"), "eth0" elsewhere
    std::vector<InterfaceAddress> addresses;
};

// All interfaces, in the system's enumeration order, also those without an
// IP address.
[[nodiscard]] Fact<std::vector<NetworkInterface>> network_interfaces();

// Seconds since the system started.
[[nodiscard]] Fact<double> uptime_seconds();

// The optional GPU query facility: DXGI on Windows, the DRM devices of sysfs
// on Linux. Its absence is no failure: the page then says it is not installed.
[[nodiscard]] std::string_view gpu_facility_name();

// Whether the facility can be loaded at all. Cheap enough for start-up.
[[nodiscard]] bool gpu_facility_available();

struct GpuQuery {
    enum class Outcome { facility_missing, no_gpu, failed, found };
    Outcome outcome = Outcome::facility_missing;
    std::string facility;           // gpu_facility_name()
    std::string name;               // found: the first GPU's name
    std::optional<double> vram_mb;  // found: its own memory in MB (2^20 bytes), when known
    std::string error;              // failed: why
};

// Asks the facility for the first GPU; without `facility_available` it is not
// asked at all. Never throws: a failing query comes back as `failed`.
[[nodiscard]] GpuQuery query_gpu(bool facility_available);

struct SystemFacts {
    OsIdentity os;
    std::string processor;
    CoreCounts cores;
    std::optional<double> max_mhz;
    MemoryStatus memory;
    DriveSpace system_drive;
    GpuQuery gpu;
    std::vector<NetworkInterface> interfaces;
    double uptime_seconds = 0.0;
};

// Every query above, in the order the page lists the facts. The first one
// that fails (the GPU query aside, which cannot) ends the gathering with its
// failure.
[[nodiscard]] Fact<SystemFacts> gather_system_facts(bool gpu_available);

}  // namespace kro::platform
