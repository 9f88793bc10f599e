#include "platform/system_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

// Facts of the machine the tests run on. Under Wine they are the host's own
// (processor, cores, memory, disk, adapters, uptime); only the Windows version
// is Wine's. So the checks are for sanity, not for particular values.
namespace kro::platform {
namespace {

// Four decimal numbers from 0 to 255 without leading zeros, joined by dots.
bool is_dotted_quad(std::string_view text) {
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (text.empty() || text.front() != '.') return false;
            text.remove_prefix(1);
        }
        unsigned value = 256;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        const auto digits = static_cast<std::size_t>(end - text.data());
        if (ec != std::errc{} || value > 255 || digits == 0 || digits > 3 ||
            (digits > 1 && text.front() == '0'))
            return false;
        text.remove_prefix(digits);
    }
    return text.empty();
}

TEST(DottedQuad, TellsWellFormedAddresses) {
    for (const char* good : {"0.0.0.0", "127.0.0.1", "192.168.10.255"})
        EXPECT_TRUE(is_dotted_quad(good)) << good;
    for (const char* bad :
         {"", "1.2.3", "1.2.3.4.", "1.2.3.256", "01.2.3.4", "1..3.4", "::1", "1.2.3.4 "})
        EXPECT_FALSE(is_dotted_quad(bad)) << bad;
}

TEST(SystemFacts, OperatingSystemNamesItself) {
    const Fact<OsIdentity> os = os_identity();
    ASSERT_TRUE(os) << os.error();
    EXPECT_FALSE(os.value().name.empty());
    EXPECT_FALSE(os.value().release.empty());
    EXPECT_FALSE(os.value().version.empty());
#ifdef _WIN32
    EXPECT_EQ(os.value().name, "Windows");
    // major.minor.build, all digits.
    const std::string& v = os.value().version;
    EXPECT_EQ(v.find_first_not_of("0123456789."), std::string::npos) << v;
    EXPECT_EQ(std::count(v.begin(), v.end(), '.'), 2) << v;
#endif
}

TEST(SystemFacts, ProcessorNameIsTrimmed) {
    const Fact<std::string> name = processor_name();
    ASSERT_TRUE(name) << name.error();
    const std::string& n = name.value();
    if (!n.empty()) {
        EXPECT_NE(n.front(), ' ');
        EXPECT_NE(n.back(), ' ');
        EXPECT_EQ(n.find('\n'), std::string::npos);
    }
}

TEST(SystemFacts, CoreCountsAreAtLeastOneAndPhysicalNoMoreThanLogical) {
    const Fact<CoreCounts> c = core_counts();
    ASSERT_TRUE(c) << c.error();
    // Both platforms always know the processors they run on.
    ASSERT_TRUE(c.value().logical);
    EXPECT_GE(*c.value().logical, 1);
    if (c.value().physical) {
        EXPECT_GE(*c.value().physical, 1);
        EXPECT_LE(*c.value().physical, *c.value().logical);
    }
}

TEST(SystemFacts, FrequencyRecordWhenPresentIsPositive) {
    const Fact<std::optional<double>> mhz = max_frequency_mhz();
    ASSERT_TRUE(mhz) << mhz.error();
    if (mhz.value()) {
        EXPECT_GT(*mhz.value(), 0.0);
        EXPECT_LT(*mhz.value(), 100000.0);
    }
}

TEST(SystemFacts, SystemDriveHasSizeAndRoom) {
#ifdef _WIN32
    EXPECT_EQ(system_drive(), "C:\\");
#else
    EXPECT_EQ(system_drive(), "/");
#endif
    const Fact<DriveSpace> d = drive_space(system_drive());
    ASSERT_TRUE(d) << d.error();
    EXPECT_GT(d.value().total, 0u);
    EXPECT_LE(d.value().free, d.value().total);
    EXPECT_LE(d.value().used, d.value().total);
    const double percent = drive_percent_used(d.value());
    EXPECT_GE(percent, 0.0);
    EXPECT_LE(percent, 100.0);
}

TEST(SystemFacts, MissingDriveFailsWithItsPathInTheMessage) {
    const std::string path = "kro no such folder/below";
    const Fact<DriveSpace> d = drive_space(path);
    ASSERT_FALSE(d);
    EXPECT_EQ(d.error().rfind(path + ": ", 0), 0u) << d.error();
    EXPECT_GT(d.error().size(), path.size() + 2) << "the system's reason is missing";
}

TEST(DrivePercent, IsUsedAgainstUsedAndFree) {
    EXPECT_DOUBLE_EQ(drive_percent_used({1000, 150, 850}), 85.0);
    // Blocks kept back by the file system count neither way.
    EXPECT_DOUBLE_EQ(drive_percent_used({1000, 200, 600}), 75.0);
    EXPECT_DOUBLE_EQ(drive_percent_used({0, 0, 0}), 0.0);
}

TEST(SystemFacts, InterfacesHaveNamesAndWellFormedAddresses) {
    const Fact<std::vector<NetworkInterface>> list = network_interfaces();
    ASSERT_TRUE(list) << list.error();
    // Every system here has at least its loopback interface.
    ASSERT_FALSE(list.value().empty());
    for (const NetworkInterface& i : list.value()) {
        EXPECT_FALSE(i.name.empty());
        for (const InterfaceAddress& a : i.addresses) {
            if (a.family == AddressFamily::ipv4)
                EXPECT_TRUE(is_dotted_quad(a.text)) << i.name << ": " << a.text;
            else
                EXPECT_NE(a.text.find(':'), std::string::npos) << i.name << ": " << a.text;
        }
    }
}

TEST(SystemFacts, UptimeIsNotNegativeAndRuns) {
    const Fact<double> first = uptime_seconds();
    ASSERT_TRUE(first) << first.error();
    EXPECT_GE(first.value(), 0.0);
    const Fact<double> second = uptime_seconds();
    ASSERT_TRUE(second) << second.error();
    EXPECT_GE(second.value(), first.value());
}

TEST(GpuQueryFacility, WithoutTheFacilityItIsNotAsked) {
    const GpuQuery q = query_gpu(false);
    EXPECT_EQ(q.outcome, GpuQuery::Outcome::facility_missing);
    EXPECT_EQ(q.facility, gpu_facility_name());
#ifdef _WIN32
    EXPECT_EQ(gpu_facility_name(), "DXGI");
#else
    EXPECT_EQ(gpu_facility_name(), "DRM");
#endif
}

// What the facility answers depends on the machine: under Wine, DXGI needs
// an X display to list adapters, and the suite runs without one, so a failed
// query with its reason is as right as a GPU. Whatever comes must be whole.
TEST(GpuQueryFacility, AnAvailableFacilityIsAskedAndAnswersConsistently) {
    if (!gpu_facility_available()) GTEST_SKIP() << gpu_facility_name() << " is not installed";
    const GpuQuery q = query_gpu(true);
    EXPECT_EQ(q.facility, gpu_facility_name());
    switch (q.outcome) {
        case GpuQuery::Outcome::facility_missing:
            ADD_FAILURE() << "an available facility was not asked";
            break;
        case GpuQuery::Outcome::found:
            EXPECT_FALSE(q.name.empty());
            if (q.vram_mb) {
                EXPECT_GE(*q.vram_mb, 0.0);
            }
            break;
        case GpuQuery::Outcome::failed:
            EXPECT_FALSE(q.error.empty());
            break;
        case GpuQuery::Outcome::no_gpu:
            EXPECT_TRUE(q.name.empty());
            break;
    }
}

TEST(SystemFacts, GatheringCollectsTheSameFacts) {
    const Fact<SystemFacts> f = gather_system_facts(false);
    ASSERT_TRUE(f) << f.error();
    const SystemFacts& s = f.value();
    EXPECT_EQ(s.os.version, os_identity().value().version);
    EXPECT_EQ(s.processor, processor_name().value());
    EXPECT_EQ(s.cores.logical, core_counts().value().logical);
    EXPECT_EQ(s.max_mhz, max_frequency_mhz().value());
    EXPECT_EQ(s.memory.total, read_memory_status().value().total);
    EXPECT_EQ(s.system_drive.total, drive_space(system_drive()).value().total);
    EXPECT_EQ(s.gpu.outcome, GpuQuery::Outcome::facility_missing);
    EXPECT_EQ(s.interfaces.size(), network_interfaces().value().size());
    EXPECT_GE(uptime_seconds().value(), s.uptime_seconds);
}

#ifndef _WIN32
// The System Info page's workers are detached: the program may end while one
// is still asking, and what it asks with must outlive static destruction.
// (Under the address sanitizer, reading a destroyed constant fails the child.)
TEST(SystemFactsDeathTest, AWorkerStillAskingAsTheProgramEndsUsesNothingDestroyed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::atomic<bool> asked{false};
            std::thread([] {
                for (;;) {
                    (void)core_counts();
                    (void)max_frequency_mhz();
                    (void)gpu_facility_available();
                    asked = true;
                }
            }).detach();
            while (!asked) std::this_thread::yield();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace kro::platform
