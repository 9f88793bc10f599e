/*
 * Checks the text of the system information page. `fixed` turns a double into text with a given
 * number of decimals, and `sysinfo_cards` turns a `SystemFacts` record into nine icon, label,
 * value and colour card texts. `sample` builds one full set of facts, and the fixed-order test
 * pins all nine cards for it. Each `EdgeCase` then changes a single fact in a copy of that sample
 * and checks only the value and colour of the card that shows it.
 */
#include "ui/pages/sysinfo_values.h"

#include <gtest/gtest.h>

#include <functional>

namespace kro::ui {
namespace {

using namespace platform;

// Sizes are built in binary gigabytes, so "16.0 GB" on a card means 16 × 2^30 bytes here.
constexpr std::uint64_t GIB = 1ull << 30;

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

// Rounding works on the double actually stored, not the decimal literal, and exact halves go to
// the even digit: 0.125 gives "0.12", 0.375 gives "0.38", 2.5 gives "2".
TEST(Fixed, RoundsTheExactValueHalfToEven) {
    const FixedCase cases[] = {
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {0.5, 0, "0"},
        {1.5, 0, "2"},
        {0.25, 1, "0.2"},
        {0.75, 1, "0.8"},
        // Below the half in binary, whatever the decimal text suggests.
        {2.675, 2, "2.67"},
        {1.005, 2, "1.00"},
        // Above it.
        {99.95, 1, "100.0"},
        {0.8, 2, "0.80"},
        {16.0, 1, "16.0"},
        {85.4, 0, "85"},
        {0.0, 1, "0.0"},
        {1234567.0, 0, "1234567"},
    };
    // The streamed value and decimals name the failing row, since one test holds every case.
    for (const FixedCase& c : cases)
        EXPECT_EQ(fixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

// Baseline facts shared by every card test; each edge case starts from a fresh copy, so no change
// leaks into another.
SystemFacts sample() {
    SystemFacts f;
    f.os = {"Windows", "11", "10.0.22631"};
    f.processor = "Intel(R) Core(TM) i7-10700K CPU @ 3.80GHz";
    f.cores = {8, 16};
    f.max_mhz = 3792.0;
    // The second memory figure is subtracted from the total for the RAM card: 16 − 6.5 gives "9.5
    // GB kullanılıyor".
    f.memory = {16 * GIB, 6 * GIB + GIB / 2};
    // The drive card uses the first figure as its size and the second as free space. Its fill
    // percentage is the third over the sum of the last two: 375 / (125 + 375) gives 75%.
    f.system_drive = {500 * GIB, 125 * GIB, 375 * GIB};
    f.gpu = {GpuQuery::Outcome::found, "DXGI", "NVIDIA GeForce RTX 3060", 12288.0, ""};
    // The loopback interface and the IPv6 address are both passed over, so the IP card shows
    // Ethernet's 192.168.1.20.
    f.interfaces = {
        {"Loopback Pseudo-Interface 1", {{AddressFamily::ipv4, "127.0.0.1"}}},
        {"Ethernet", {{AddressFamily::ipv6, "fe80::1"}, {AddressFamily::ipv4, "192.168.1.20"}}}};
    // That is 8047.5 s; the card shows whole hours and minutes, so the 7.5 seconds are dropped.
    f.uptime_seconds = 2 * 3600 + 14 * 60 + 7.5;
    return f;
}

TEST(SysinfoCards, NineCardsInPageOrder) {
    const auto cards = sysinfo_cards(sample());
    const std::array<InfoCardText, 9> expected{{
        {"🖥️", "İşletim Sistemi", "Windows 11", ValueColour::plain},
        {"📋", "OS Sürümü", "10.0.22631", ValueColour::muted},
        {"⚙️", "İşlemci", "Intel(R) Core(TM) i7-10700K CPU @ 3.80GHz", ValueColour::plain},
        {"🔢", "Çekirdek / Thread", "8 Çekirdek  /  16 Thread  —  3.79 GHz", ValueColour::plain},
        {"🧠", "RAM", "16.0 GB  —  9.5 GB kullanılıyor", ValueColour::plain},
        {"💾", "Disk (C:)", "500 GB  —  125.0 GB boş  (75% dolu)", ValueColour::plain},
        {"🎮", "GPU", "NVIDIA GeForce RTX 3060  (12288 MB VRAM)", ValueColour::plain},
        {"🌐", "IP Adresi", "192.168.1.20  (Ethernet)", ValueColour::plain},
        {"⏱️", "Sistem Çalışma", "2 saat  14 dakika", ValueColour::plain},
    }};
    // Indexes the expected array by the card's position, so a reordered card fails on every field
    // that differs.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        EXPECT_EQ(cards[i].icon, expected[i].icon) << "card " << i + 1;
        EXPECT_EQ(cards[i].label, expected[i].label) << "card " << i + 1;
        EXPECT_EQ(cards[i].value, expected[i].value) << "card " << i + 1;
        EXPECT_EQ(cards[i].colour, expected[i].colour) << "card " << i + 1;
    }
}

TEST(SysinfoCards, ThreeIconsCarryTheEmojiVariationSelector) {
    const auto cards = sysinfo_cards(sample());
    const std::string selector = "\xEF\xB8\x8F";  // U+FE0F
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const bool carries = cards[i].icon.ends_with(selector);
        // Only cards 1, 3 and 9 end in the selector; the other six icons must not.
        EXPECT_EQ(carries, i == 0 || i == 2 || i == 8) << "card " << i + 1;
    }
    EXPECT_EQ(cards[0].icon, "\U0001F5A5\uFE0F");
    EXPECT_EQ(cards[2].icon, "\u2699\uFE0F");
    EXPECT_EQ(cards[8].icon, "\u23F1\uFE0F");
}

// One changed fact and the card it shows on.
struct EdgeCase {
    const char* name;
    std::function<void(SystemFacts&)> change;
    std::size_t card;  // 1-based, as on the page
    std::string value;
    ValueColour colour = ValueColour::plain;
};

// Lets gtest print a parameter by its name instead of dumping the struct's bytes, including the
// `std::function`.
void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

class SysinfoEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(SysinfoEdge, ShowsOnItsCard) {
    SystemFacts f = sample();
    GetParam().change(f);
    // `at` throws if `card` is past the ninth card; the subtraction maps the 1-based page number
    // to an index.
    const InfoCardText card = sysinfo_cards(f).at(GetParam().card - 1);
    EXPECT_EQ(card.value, GetParam().value);
    EXPECT_EQ(card.colour, GetParam().colour);
}

const std::string LONG_BUILD_VERSION =
    "10.0.22631.4391 (WinBuild.160101.0800) Enterprise N LTSC x64";

// Pins the sample's length, so the truncation case really starts above the 45-character cut.
TEST(SysinfoCards, TheLongVersionSampleHasSixtyCharacters) {
    EXPECT_EQ(LONG_BUILD_VERSION.size(), 60u);
}

// Each case's name becomes its test name. The drive cases trace the fill rule: the accent colour
// needs an exact ratio above 85%, so 85/100 stays plain while 854/1000 is accent yet still rounds
// to "85%". Halves round to even, so 85.5 gives 86 and 84.5 gives 84.
INSTANTIATE_TEST_SUITE_P(
    Facts, SysinfoEdge,
    testing::Values(
        EdgeCase{"drive_exactly_85_percent_is_plain",
                 [](SystemFacts& f) {
                     f.system_drive = {100 * GIB, 15 * GIB, 85 * GIB};
                 },
                 6, "100 GB  —  15.0 GB boş  (85% dolu)"},
        EdgeCase{"drive_85_4_percent_is_accent_and_shows_85",
                 [](SystemFacts& f) {
                     f.system_drive = {1000 * GIB, 146 * GIB, 854 * GIB};
                 },
                 6, "1000 GB  —  146.0 GB boş  (85% dolu)", ValueColour::accent},
        EdgeCase{"drive_85_5_percent_rounds_to_even_86",
                 [](SystemFacts& f) {
                     f.system_drive = {1000 * GIB, 145 * GIB, 855 * GIB};
                 },
                 6, "1000 GB  —  145.0 GB boş  (86% dolu)", ValueColour::accent},
        EdgeCase{"drive_84_5_percent_rounds_to_even_84",
                 [](SystemFacts& f) {
                     f.system_drive = {1000 * GIB, 155 * GIB, 845 * GIB};
                 },
                 6, "1000 GB  —  155.0 GB boş  (84% dolu)"},
        EdgeCase{"reserved_blocks_count_neither_way",
                 [](SystemFacts& f) {
                     // The total takes no part in the percentage: 80 / (10 + 80) is 88.9%, shown
                     // as 89 and accented.
                     f.system_drive = {100 * GIB, 10 * GIB, 80 * GIB};
                 },
                 6, "100 GB  —  10.0 GB boş  (89% dolu)", ValueColour::accent},
        EdgeCase{"frequency_800_mhz", [](SystemFacts& f) { f.max_mhz = 800.0; }, 4,
                 "8 Çekirdek  /  16 Thread  —  0.80 GHz"},
        EdgeCase{"no_frequency_record", [](SystemFacts& f) { f.max_mhz.reset(); }, 4,
                 "8 Çekirdek  /  16 Thread  —  ?"},
        EdgeCase{"unknown_core_counts",
                 [](SystemFacts& f) {
                     // An unknown count prints as "?" without affecting the thread count or
                     // frequency beside it.
                     f.cores = {std::nullopt, 2};
                 },
                 4, "? Çekirdek  /  2 Thread  —  3.79 GHz"},
        EdgeCase{"uptime_3_h_5_min_59_s",
                 [](SystemFacts& f) { f.uptime_seconds = 3 * 3600 + 5 * 60 + 59; }, 9,
                 "3 saat  5 dakika"},
        EdgeCase{"uptime_under_one_hour", [](SystemFacts& f) { f.uptime_seconds = 59 * 60 + 59.9; },
                 9, "0 saat  59 dakika"},
        EdgeCase{"uptime_over_a_day",
                 [](SystemFacts& f) { f.uptime_seconds = 25 * 3600 + 60 + 1.5; }, 9,
                 "25 saat  1 dakika"},
        EdgeCase{"version_of_60_characters_is_cut_to_45",
                 [](SystemFacts& f) { f.os.version = LONG_BUILD_VERSION; }, 2,
                 LONG_BUILD_VERSION.substr(0, 45), ValueColour::muted},
        EdgeCase{"version_is_cut_by_characters_not_bytes",
                 [](SystemFacts& f) { f.os.version = std::string(44, 'x') + "çğü"; }, 2,
                 std::string(44, 'x') + "ç", ValueColour::muted},
        EdgeCase{"empty_processor_name", [](SystemFacts& f) { f.processor.clear(); }, 3,
                 "Bilinmiyor"},
        EdgeCase{"ram_halves_go_to_even",
                 [](SystemFacts& f) {
                     // 0.75 GiB is an exact binary half, so the total rounds to even "0.8" and the
                     // used 0.25 GiB rounds to "0.2".
                     f.memory = {GIB / 4 * 3, GIB / 2};
                 },
                 5, "0.8 GB  —  0.2 GB kullanılıyor"},
        EdgeCase{"only_loopback_ipv4",
                 [](SystemFacts& f) {
                     // Every IPv4 address here starts with 127 and the only other one is IPv6, so
                     // no address qualifies and the card falls back to "Bilinmiyor".
                     f.interfaces = {
                         {"lo", {{AddressFamily::ipv4, "127.0.0.1"}, {AddressFamily::ipv6, "::1"}}},
                         {"eth0", {{AddressFamily::ipv6, "fd00::2"}}},
                         {"docker0", {{AddressFamily::ipv4, "127.1.2.3"}}}};
                 },
                 8, "Bilinmiyor"},
        EdgeCase{"two_qualifying_interfaces_the_first_wins",
                 [](SystemFacts& f) {
                     // Interfaces are searched in list order, and the first qualifying address
                     // ends the search.
                     f.interfaces = {{"Wi-Fi", {{AddressFamily::ipv4, "10.0.0.7"}}},
                                     {"Ethernet", {{AddressFamily::ipv4, "192.168.1.20"}}}};
                 },
                 8, "10.0.0.7  (Wi-Fi)"},
        EdgeCase{"first_qualifying_address_within_an_interface",
                 [](SystemFacts& f) {
                     f.interfaces = {{"eth0",
                                      {{AddressFamily::ipv4, "127.0.1.1"},
                                       {AddressFamily::ipv4, "172.16.0.5"},
                                       {AddressFamily::ipv4, "172.16.0.6"}}}};
                 },
                 8, "172.16.0.5  (eth0)"},
        EdgeCase{"an_address_merely_containing_127_qualifies",
                 [](SystemFacts& f) {
                     // Only a leading 127 disqualifies an address; 127 elsewhere in it does not.
                     f.interfaces = {{"eth1", {{AddressFamily::ipv4, "10.127.0.1"}}}};
                 },
                 8, "10.127.0.1  (eth1)"},
        EdgeCase{"no_interfaces", [](SystemFacts& f) { f.interfaces.clear(); }, 8, "Bilinmiyor"},
        EdgeCase{"gpu_facility_missing",
                 [](SystemFacts& f) {
                     // The missing-facility text uses the query's facility name, as the DRM case
                     // after it confirms.
                     f.gpu = {GpuQuery::Outcome::facility_missing, "DXGI", "", {}, ""};
                 },
                 7, "DXGI kurulu değil"},
        EdgeCase{"gpu_facility_missing_says_its_name",
                 [](SystemFacts& f) {
                     f.gpu = {GpuQuery::Outcome::facility_missing, "DRM", "", {}, ""};
                 },
                 7, "DRM kurulu değil"},
        EdgeCase{"no_gpu",
                 [](SystemFacts& f) {
                     f.gpu = {GpuQuery::Outcome::no_gpu, "DXGI", "", {}, ""};
                 },
                 7, "GPU bulunamadı"},
        EdgeCase{"gpu_query_failed",
                 [](SystemFacts& f) {
                     // The query's error text is not shown; any failure gives the same fixed
                     // message.
                     f.gpu = {GpuQuery::Outcome::failed, "DXGI", "", {}, "CreateDXGIFactory1: x"};
                 },
                 7, "GPU bilgisi alınamadı"},
        EdgeCase{"gpu_memory_rounds_half_to_even", [](SystemFacts& f) { f.gpu.vram_mb = 4095.5; },
                 7, "NVIDIA GeForce RTX 3060  (4096 MB VRAM)"},
        EdgeCase{"gpu_without_known_memory",
                 [](SystemFacts& f) {
                     // A found GPU with no memory figure still shows its name, with "?" in place
                     // of the megabytes.
                     f.gpu = {GpuQuery::Outcome::found, "DRM", "amdgpu 1002:73BF", {}, ""};
                 },
                 7, "amdgpu 1002:73BF  (? MB VRAM)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kro::ui
