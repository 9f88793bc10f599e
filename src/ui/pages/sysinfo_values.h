#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system_facts.h"

// The System Info page's texts, computed from the gathered facts. No Qt here:
// the page turns these records into cards.
namespace kro::ui {

// The colour of a card's value text: the plain "#d8d8e8", TEXT_MUTED, or
// ACCENT for a nearly full drive.
enum class ValueColour { plain, muted, accent };

struct InfoCardText {
    std::string icon;
    std::string label;
    std::string value;
    ValueColour colour = ValueColour::plain;
    friend bool operator==(const InfoCardText&, const InfoCardText&) = default;
};

// The nine cards in page order; labels are Turkish in both languages.
[[nodiscard]] std::array<InfoCardText, 9> sysinfo_cards(const platform::SystemFacts& facts);

// The value texts one by one.

// `value` in fixed-point form with `decimals` digits after the point, rounded
// to the nearest, an exact half to the even neighbour: fixed(0.125, 2) ==
// "0.12", fixed(2.5, 0) == "2".
[[nodiscard]] std::string fixed(double value, int decimals);

// Bytes in GB of 2^30 bytes, with `decimals` digits.
[[nodiscard]] std::string gigabytes(std::uint64_t bytes, int decimals);

[[nodiscard]] std::string os_name_text(const platform::OsIdentity& os);
// The version cut to its first 45 characters.
[[nodiscard]] std::string os_version_text(std::string_view version);
[[nodiscard]] std::string cpu_name_text(std::string_view processor);
[[nodiscard]] std::string ghz_text(std::optional<double> max_mhz);
[[nodiscard]] std::string cores_text(const platform::CoreCounts& cores,
                                     std::optional<double> max_mhz);
[[nodiscard]] std::string ram_text(const platform::MemoryStatus& memory);
[[nodiscard]] std::string disk_text(const platform::DriveSpace& drive);
// ACCENT above 85 % in use, on the unrounded share.
[[nodiscard]] ValueColour disk_colour(const platform::DriveSpace& drive);
[[nodiscard]] std::string gpu_text(const platform::GpuQuery& gpu);
[[nodiscard]] std::string ip_text(const std::vector<platform::NetworkInterface>& interfaces);
[[nodiscard]] std::string uptime_text(double seconds);

}  // namespace kro::ui
