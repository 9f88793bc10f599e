/*
 * Turns the gathered system facts into the nine icon, label, value and colour records of the
 * System Info cards, with no Qt involved. Numbers go through fixed, which formats with
 * std::to_chars, and byte counts become GB of 2^30 bytes. Missing or failed facts come out as "?",
 * "Bilinmiyor" or a Turkish message rather than an error.
 */
#include "ui/pages/sysinfo_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kro::ui {
namespace {

using namespace platform;

constexpr std::string_view UNKNOWN = "Bilinmiyor";
constexpr double BYTES_PER_GB = 1073741824.0;

std::string count_or_unknown(std::optional<int> n) {
    // A missing count shows as "?": physical 8 with no logical count gives "8 Çekirdek  /  ?
    // Thread".
    return n ? std::to_string(*n) : std::string("?");
}

}  // namespace

std::string fixed(double value, int decimals) {
    // to_chars rounds the exact binary value correctly, ties to even, and
    // ignores the locale: what printf promises but not every C runtime keeps.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // The only failure here is a result that does not fit the buffer, as with a huge value or many
    // decimals; it gives "?".
    if (ec != std::errc{}) return "?";
    return std::string(buffer, end);
}

std::string gigabytes(std::uint64_t bytes, int decimals) {
    // For example, 1610612736 bytes with one decimal is 1610612736 / 1073741824 = 1.5, giving
    // "1.5".
    return fixed(static_cast<double>(bytes) / BYTES_PER_GB, decimals);
}

std::string os_name_text(const OsIdentity& os) {
    return os.name + " " + os.release;
}

std::string os_version_text(std::string_view version) {
    // Characters, not bytes: a cut never splits a UTF-8 sequence.
    std::size_t characters = 0;
    std::size_t at = 0;
    for (; at < version.size(); ++at) {
        const auto byte = static_cast<unsigned char>(version[at]);
        // Only lead bytes are counted, and the break comes on the lead byte of the 46th character,
        // so substr keeps exactly 45 characters: 50 ASCII bytes become their first 45. A shorter
        // version is returned whole.
        if ((byte & 0xC0) != 0x80 && characters++ == 45) break;
    }
    return std::string(version.substr(0, at));
}

std::string cpu_name_text(std::string_view processor) {
    return std::string(processor.empty() ? UNKNOWN : processor);
}

std::string ghz_text(std::optional<double> max_mhz) {
    if (!max_mhz) return "?";
    // MHz to GHz with two decimals: 3600 gives "3.60 GHz".
    return fixed(*max_mhz / 1000.0, 2) + " GHz";
}

std::string cores_text(const CoreCounts& cores, std::optional<double> max_mhz) {
    return count_or_unknown(cores.physical) + " Çekirdek  /  " + count_or_unknown(cores.logical) +
           " Thread  —  " + ghz_text(max_mhz);
}

std::string ram_text(const MemoryStatus& memory) {
    // Available is clamped to the total so the unsigned subtraction cannot wrap: a total of 8 GiB
    // with 9 GiB reported available shows 0.0 GB in use.
    const std::uint64_t available = std::min(memory.available, memory.total);
    return gigabytes(memory.total, 1) + " GB  —  " + gigabytes(memory.total - available, 1) +
           " GB kullanılıyor";
}

std::string disk_text(const DriveSpace& drive) {
    return gigabytes(drive.total, 0) + " GB  —  " + gigabytes(drive.free, 1) + " GB boş  (" +
           fixed(drive_percent_used(drive), 0) + "% dolu)";
}

ValueColour disk_colour(const DriveSpace& drive) {
    // Strictly above 85, so a drive at exactly 85 % stays plain.
    return drive_percent_used(drive) > 85.0 ? ValueColour::accent : ValueColour::plain;
}

std::string gpu_text(const GpuQuery& gpu) {
    switch (gpu.outcome) {
        case GpuQuery::Outcome::facility_missing:
            return gpu.facility + " kurulu değil";
        case GpuQuery::Outcome::no_gpu:
            return "GPU bulunamadı";
        case GpuQuery::Outcome::failed:
            return "GPU bilgisi alınamadı";
        case GpuQuery::Outcome::found:
            // A found GPU without a VRAM figure shows "? MB VRAM".
            return gpu.name + "  (" + (gpu.vram_mb ? fixed(*gpu.vram_mb, 0) : std::string("?")) +
                   " MB VRAM)";
    }
    // Reached only for a value outside the listed outcomes.
    return "GPU bilgisi alınamadı";
}

std::string ip_text(const std::vector<NetworkInterface>& interfaces) {
    // Interfaces and their addresses are scanned in the given order; the first IPv4 address not
    // starting with "127." wins and is shown with its interface name.
    for (const NetworkInterface& i : interfaces)
        for (const InterfaceAddress& a : i.addresses)
            if (a.family == AddressFamily::ipv4 && !a.text.starts_with("127."))
                return a.text + "  (" + i.name + ")";
    return std::string(UNKNOWN);
}

std::string uptime_text(double seconds) {
    // Negative uptime shows as zero. For 3725 s, 3725/3600 floors to 1 hour, and 3725 mod 3600 =
    // 125 floors to 2 minutes, giving "1 saat  2 dakika"; leftover seconds are dropped.
    const double u = seconds > 0.0 ? seconds : 0.0;
    const auto hours = static_cast<long long>(std::floor(u / 3600.0));
    const auto minutes = static_cast<long long>(std::floor(std::fmod(u, 3600.0) / 60.0));
    return std::to_string(hours) + " saat  " + std::to_string(minutes) + " dakika";
}

std::array<InfoCardText, 9> sysinfo_cards(const SystemFacts& f) {
    // Cards 1, 3 and 9 carry the emoji variation selector U+FE0F.
    return {{
        {"\U0001F5A5\uFE0F", "İşletim Sistemi", os_name_text(f.os), ValueColour::plain},
        {"\U0001F4CB", "OS Sürümü", os_version_text(f.os.version), ValueColour::muted},
        {"\u2699\uFE0F", "İşlemci", cpu_name_text(f.processor), ValueColour::plain},
        {"\U0001F522", "Çekirdek / Thread", cores_text(f.cores, f.max_mhz), ValueColour::plain},
        {"\U0001F9E0", "RAM", ram_text(f.memory), ValueColour::plain},
        {"\U0001F4BE", "Disk (C:)", disk_text(f.system_drive), disk_colour(f.system_drive)},
        {"\U0001F3AE", "GPU", gpu_text(f.gpu), ValueColour::plain},
        {"\U0001F310", "IP Adresi", ip_text(f.interfaces), ValueColour::plain},
        {"\u23F1\uFE0F", "Sistem Çalışma", uptime_text(f.uptime_seconds), ValueColour::plain},
    }};
}

}  // namespace kro::ui
