/*
 * Reads CPU and GPU facts from sysfs trees rooted at a given directory. numbered_entries lists
 * cpu<N> or card<N> entries in numeric order. attribute and number_attribute read one trimmed
 * value through read_text_file and give nothing on any read failure. physical_cores counts
 * distinct topology pairs, max_mhz keeps the largest cpufreq maximum, and first_drm_gpu describes
 * the lowest-numbered card.
 */
#include "platform/posix/sysfs.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/proc_text.h"
#include "platform/posix/read_file.h"

namespace kro::platform::sysfs {
namespace {

namespace fs = std::filesystem;

// The number after `prefix` in a name such as "cpu12" or "card0"; absent
// for anything else ("cpufreq", "card0-HDMI-A-1").
std::optional<int> numbered(std::string_view name, std::string_view prefix) {
    // "cpu12" gives 12; "cpu" alone gives nothing, and so does "cpufreq", whose remainder is not a
    // number.
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
    name.remove_prefix(prefix.size());
    int n = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec != std::errc{} || end != name.data() + name.size()) return std::nullopt;
    return n;
}

// The entries of `dir` called prefix<number>, in numeric order.
std::vector<fs::path> numbered_entries(const fs::path& dir, std::string_view prefix,
                                       std::error_code& ec) {
    std::vector<std::pair<int, fs::path>> found;
    // On an iteration error the loop stops with ec set, and the entries found so far are still
    // returned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (const auto n = numbered(name, prefix)) found.emplace_back(*n, it->path());
    }
    // Sorting by number puts cpu2 before cpu10, which sorting by name would not.
    std::sort(found.begin(), found.end());
    std::vector<fs::path> paths;
    for (auto& entry : found) paths.push_back(std::move(entry.second));
    return paths;
}

std::optional<std::string> attribute(const fs::path& path) {
    const auto text = proc::read_text_file(path.c_str());
    if (!text) return std::nullopt;
    return std::string(proc::trim(text.value()));
}

std::optional<long long> number_attribute(const fs::path& path) {
    const auto text = attribute(path);
    return text ? proc::parse_number(*text) : std::nullopt;
}

}  // namespace

std::optional<int> physical_cores(const fs::path& cpu_dir) {
    std::set<std::pair<std::string, std::string>> cores;
    std::error_code ec;
    // ec is not checked: an unreadable directory yields no entries and so no count.
    for (const fs::path& cpu : numbered_entries(cpu_dir, "cpu", ec)) {
        const auto package = attribute(cpu / "topology" / "physical_package_id");
        const auto core = attribute(cpu / "topology" / "core_id");
        // Logical processors sharing a core report the same pair, so cpu0 and cpu4 both at (0, 0)
        // count once.
        if (package && core) cores.emplace(*package, *core);
    }
    if (cores.empty()) return std::nullopt;
    return static_cast<int>(cores.size());
}

std::optional<double> max_mhz(const fs::path& cpu_dir) {
    // In HZ; hybrid designs differ per core, so the highest of all.
    std::optional<long long> khz;
    std::error_code ec;
    for (const fs::path& cpu : numbered_entries(cpu_dir, "cpu", ec)) {
        const auto value = number_attribute(cpu / "cpufreq" / "cpuinfo_max_freq");
        // Unreadable, zero and negative values are skipped. Example: 3600000 and 4800000 keep
        // 4800000, returned as 4800.0.
        if (value && *value > 0) khz = std::max(khz.value_or(0), *value);
    }
    if (!khz) return std::nullopt;
    return static_cast<double>(*khz) / 1000.0;
}

GpuQuery first_drm_gpu(const fs::path& drm_dir) {
    GpuQuery q;
    std::error_code ec;
    const std::vector<fs::path> cards = numbered_entries(drm_dir, "card", ec);
    // Only a failure to list the directory is failed; a card with an unreadable uevent still ends
    // as found.
    if (ec) {
        q.outcome = GpuQuery::Outcome::failed;
        q.error = drm_dir.string() + ": " + ec.message();
        return q;
    }
    if (cards.empty()) {
        q.outcome = GpuQuery::Outcome::no_gpu;
        return q;
    }
    // sysfs has no marketing name; the driver and the PCI id say which
    // device it is ("amdgpu 1002:73BF").
    const fs::path device = cards.front() / "device";
    const auto uevent = proc::read_text_file((device / "uevent").c_str());
    const std::string text = uevent ? uevent.value() : std::string();
    const std::string driver = proc::assigned_value(text, "DRIVER").value_or("");
    const std::string pci_id = proc::assigned_value(text, "PCI_ID").value_or("");
    // With no DRIVER in uevent, the card's own name such as "card0" is used.
    q.name = driver.empty() ? cards.front().filename().string() : driver;
    if (!pci_id.empty()) q.name += " " + pci_id;
    // 8589934592 bytes gives 8192.0 MB; a missing, zero or negative value leaves vram_mb as it
    // was.
    if (const auto bytes = number_attribute(device / "mem_info_vram_total"); bytes && *bytes > 0)
        q.vram_mb = static_cast<double>(*bytes) / (1024.0 * 1024.0);
    q.outcome = GpuQuery::Outcome::found;
    return q;
}

}  // namespace kro::platform::sysfs
