/*
 * Parses the text of Linux /proc, /etc and sysfs files without touching the system. for_each_line,
 * next_word and key_value split text into lines, blank-separated words and colon pairs, and whole
 * turns one word into an unsigned count. The public parsers combine these per format, and each
 * gives an empty result on text that does not fit. trim returns a view into its argument, so the
 * caller's text must outlive what it returns.
 */
#include "platform/posix/proc_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace kro::platform::proc {
namespace {

constexpr std::string_view BLANKS = " \t\r\n";

// Calls `f` with each line of `text`, without its line break.
template <class F>
void for_each_line(std::string_view text, F&& f) {
    // A trailing line break ends the loop without an extra empty line, while "a\n\nb" yields "a",
    // "", "b".
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        f(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// The next blank-separated word of `text`, removed from it.
std::string_view next_word(std::string_view& text) {
    const std::size_t start = text.find_first_not_of(BLANKS);
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    text.remove_prefix(start);
    // For the last word find_first_of gives npos, which min turns into the remaining length.
    const std::size_t end = std::min(text.find_first_of(BLANKS), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end);
    return word;
}

// Only decimal digits filling the whole word are accepted: "42" gives 42, while "", "42kB", "-1"
// and values beyond the uint64 range give nothing.
std::optional<std::uint64_t> whole(std::string_view word) {
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc{} || end != word.data() + word.size() || word.empty()) return std::nullopt;
    return v;
}

// "key<blanks>:<blanks>value" as /proc/cpuinfo and /proc/meminfo write it.
std::optional<std::pair<std::string_view, std::string_view>> key_value(std::string_view line) {
    // Only the first colon splits, so a value that holds colons keeps them.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return std::pair{trim(line.substr(0, colon)), trim(line.substr(colon + 1))};
}

}  // namespace

std::string_view trim(std::string_view text) {
    const std::size_t start = text.find_first_not_of(BLANKS);
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(BLANKS);
    return text.substr(start, end - start + 1);
}

std::optional<CpuTimes> parse_stat_cpu(std::string_view stat) {
    std::optional<CpuTimes> times;
    for_each_line(stat, [&](std::string_view line) {
        if (times) return;
        // Only the first line whose first word is exactly "cpu" counts; per-processor lines such
        // as "cpu0" are skipped.
        if (next_word(line) != "cpu") return;
        // user nice system idle iowait irq softirq steal guest guest_nice; old
        // kernels stop after idle or iowait, missing columns count as 0.
        std::array<std::uint64_t, 8> column{};
        std::size_t n = 0;
        for (; n < column.size(); ++n) {
            const std::string_view word = next_word(line);
            if (word.empty()) break;
            const auto v = whole(word);
            // One non-numeric column rejects the whole line.
            if (!v) return;
            column[n] = *v;
        }
        // Example: "cpu 10 2 5 100 3 0 1 0 4 0" reads eight columns, so idle = 100 + 3 = 103 and
        // total = 10+2+5+100+3+0+1+0 = 121. With just four columns, column[4] stays 0 and idle is
        // the idle column alone.
        if (n < 4) return;
        CpuTimes t;
        t.idle = column[3] + column[4];
        for (const std::uint64_t c : column) t.total += c;
        times = t;
    });
    return times;
}

std::optional<MemoryStatus> parse_meminfo(std::string_view meminfo) {
    std::optional<std::uint64_t> total, available, free, buffers, cached;
    for_each_line(meminfo, [&](std::string_view line) {
        const auto kv = key_value(line);
        if (!kv) return;
        std::string_view rest = kv->second;
        const auto amount = whole(next_word(rest));
        if (!amount) return;
        const std::string_view unit = next_word(rest);
        // "MemTotal: 16384 kB" gives 16777216 bytes; a figure without the kB unit is taken as
        // bytes.
        const std::uint64_t bytes = unit == "kB" ? *amount * 1024 : *amount;
        if (kv->first == "MemTotal")
            total = bytes;
        else if (kv->first == "MemAvailable")
            available = bytes;
        else if (kv->first == "MemFree")
            free = bytes;
        else if (kv->first == "Buffers")
            buffers = bytes;
        else if (kv->first == "Cached")
            cached = bytes;
    });
    if (!total) return std::nullopt;
    if (!available) {
        if (!free) return std::nullopt;
        // Example: MemFree 1000 kB, Buffers 200 kB and Cached 300 kB give 1500 kB available. A
        // missing Buffers or Cached counts as 0, and a missing MemFree gives nothing.
        available = *free + buffers.value_or(0) + cached.value_or(0);
    }
    // The clamp keeps available from ever exceeding total.
    return MemoryStatus{*total, std::min(*available, *total)};
}

std::optional<std::string> assigned_value(std::string_view text, std::string_view key) {
    std::optional<std::string> found;
    for_each_line(text, [&](std::string_view line) {
        line = trim(line);
        if (line.empty() || line.front() == '#') return;
        const std::size_t eq = line.find('=');
        // The key must equal the text before '=' exactly, so "NAME = x" with spaces around the
        // sign does not match NAME.
        if (eq == std::string_view::npos || line.substr(0, eq) != key) return;
        std::string_view raw = line.substr(eq + 1);
        // Shell-style: single quotes keep everything, double quotes and bare
        // words take backslash escapes. Later assignments win, as in a shell.
        std::string value;
        char quote = 0;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            // Example: K="a \"b\"" gives a "b" and K='a\b' keeps the backslash. A backslash at the
            // very end is kept, and an unclosed quote runs to the end of the line.
            if (quote == 0 && (c == '"' || c == '\'')) {
                quote = c;
            } else if (c == quote) {
                quote = 0;
            } else if (c == '\\' && quote != '\'' && i + 1 < raw.size()) {
                value += raw[++i];
            } else {
                value += c;
            }
        }
        // Each matching line overwrites found, so the last assignment is returned.
        found = std::move(value);
    });
    return found;
}

std::string cpuinfo_model_name(std::string_view cpuinfo) {
    std::string name;
    bool seen = false;
    for_each_line(cpuinfo, [&](std::string_view line) {
        if (seen) return;
        const auto kv = key_value(line);
        if (kv && kv->first == "model name") {
            name = std::string(kv->second);
            seen = true;
        }
    });
    return name;
}

std::set<std::pair<std::string, std::string>> cpuinfo_core_pairs(std::string_view cpuinfo) {
    std::set<std::pair<std::string, std::string>> pairs;
    // Each processor is a block of lines ended by a blank line. (Plain
    // strings with flags: GCC 12 misreads optional<string> in this lambda.)
    std::string package, core;
    bool have_package = false, have_core = false;
    // A block counts only when it named both ids, and the set merges duplicates. Example: blocks
    // with (0,0), (0,1), (0,0), (0,1) give 2 pairs.
    const auto close_block = [&] {
        if (have_package && have_core) pairs.emplace(package, core);
        have_package = have_core = false;
    };
    for_each_line(cpuinfo, [&](std::string_view line) {
        if (trim(line).empty()) return close_block();
        const auto kv = key_value(line);
        if (!kv) return;
        if (kv->first == "physical id") {
            package = std::string(kv->second);
            have_package = true;
        } else if (kv->first == "core id") {
            core = std::string(kv->second);
            have_core = true;
        }
    });
    // The last block may end without a blank line, so it is closed here as well.
    close_block();
    return pairs;
}

// "12345.67 54321.00" gives 12345.67; an empty first word, trailing characters or a negative
// figure give nothing.
std::optional<double> parse_uptime(std::string_view uptime) {
    const std::string_view word = next_word(uptime);
    double seconds = 0.0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), seconds);
    if (word.empty() || ec != std::errc{} || end != word.data() + word.size() || seconds < 0.0)
        return std::nullopt;
    return seconds;
}

// The text is trimmed first, so "3600000\n" parses; a leading minus is accepted because the type
// is signed.
std::optional<long long> parse_number(std::string_view text) {
    text = trim(text);
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace kro::platform::proc
