/*
 * Feeds fixed text to the /proc and sysfs parsers and checks what each one takes from it. That
 * means idle and total CPU ticks from /proc/stat and memory in bytes from /proc/meminfo. It also
 * covers shell-style assignments from os-release and uevent files, the model name and core count
 * from /proc/cpuinfo, and uptime and single numbers. Each parser returns something that tests
 * false when the text holds no usable value, and the cases check that path as closely as the good
 * one.
 */
#include "platform/posix/proc_text.h"

#include <gtest/gtest.h>

namespace kro::platform::proc {
namespace {

TEST(ProcStat, TheAggregateLineGivesIdleAndTotal) {
    // user nice system idle iowait irq softirq steal guest guest_nice
    const auto t = parse_stat_cpu(
        "cpu  32400 7 10643 19526 417 3 239 11 500 60\n"
        "cpu0 15442 0 4802 11228 39 0 88 0 0 0\n"
        "intr 1 2 3\n");
    ASSERT_TRUE(t);
    // Idle includes iowait: 19526 + 417 = 19943 ticks.
    EXPECT_EQ(t->idle, 19526u + 417u);
    // The guest columns are already inside user and nice.
    EXPECT_EQ(t->total, 32400u + 7u + 10643u + 19526u + 417u + 3u + 239u + 11u);
}

TEST(ProcStat, OldKernelsWithFourColumnsStillCount) {
    // With only user, nice, system and idle present, total is 10 + 20 + 30 + 40 = 100 and idle is
    // the fourth column alone.
    const auto t = parse_stat_cpu("cpu 10 20 30 40\n");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->idle, 40u);
    EXPECT_EQ(t->total, 100u);
}

TEST(ProcStat, NoUsableAggregateLineGivesNothing) {
    // Rejected in turn: empty text, only a per-processor line, fewer than four columns, a column
    // that is not a number, and a line whose name merely starts with cpu.
    for (const char* text :
         {"", "cpu0 1 2 3 4 5\n", "cpu 1 2 3\n", "cpu 1 2 x 4\n", "intr 5\ncpux 1 2 3 4\n"})
        EXPECT_FALSE(parse_stat_cpu(text)) << text;
}

TEST(ProcMeminfo, TotalAndAvailableInBytes) {
    const auto m = parse_meminfo(
        "MemTotal:       24683496 kB\n"
        "MemFree:        23003656 kB\n"
        "MemAvailable:   24122004 kB\n"
        "Buffers:           15728 kB\n");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->total, 24683496ull * 1024);
    EXPECT_EQ(m->available, 24122004ull * 1024);
}

TEST(ProcMeminfo, WithoutMemAvailableFreeBuffersAndCacheStandIn) {
    const auto m = parse_meminfo(
        "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 20 kB\nCached: 300 kB\nSwapCached: 9 kB\n");
    ASSERT_TRUE(m);
    // Available is MemFree + Buffers + Cached = 100 + 20 + 300 = 420 kB; SwapCached is left out.
    EXPECT_EQ(m->available, 420ull * 1024);
}

TEST(ProcMeminfo, WithoutTotalThereIsNoStatus) {
    EXPECT_FALSE(parse_meminfo("MemFree: 100 kB\nMemAvailable: 200 kB\n"));
    // A MemTotal alone fails too, so some figure for available memory is needed as well.
    EXPECT_FALSE(parse_meminfo("MemTotal: 1000 kB\n"));
}

TEST(OsRelease, ValuesLoseTheirQuotesAndEscapes) {
    const char* text =
        "# a comment: NAME=\"Wrong\"\n"
        "NAME=\"Debian GNU/Linux\"\n"
        "VERSION_ID='12'\n"
        "PRETTY_NAME=\"Say \\\"hi\\\" \\\\ there\"\n"
        "ID=debian\n"
        "  VARIANT = x\n"
        "ID=ubuntu\n";
    // The commented-out NAME is skipped, and both double and single quotes are stripped.
    EXPECT_EQ(assigned_value(text, "NAME"), "Debian GNU/Linux");
    EXPECT_EQ(assigned_value(text, "VERSION_ID"), "12");
    EXPECT_EQ(assigned_value(text, "PRETTY_NAME"), R"(Say "hi" \ there)");
    // A later assignment wins, as when a shell sources the file.
    EXPECT_EQ(assigned_value(text, "ID"), "ubuntu");
    EXPECT_FALSE(assigned_value(text, "VERSION_CODENAME"));
    // With blanks before the name and around the equals sign the line is not read as an
    // assignment, so VARIANT is not found.
    EXPECT_FALSE(assigned_value(text, "VARIANT"));
}

TEST(OsRelease, UeventLinesReadTheSameWay) {
    const char* uevent = "DRIVER=amdgpu\nPCI_CLASS=30000\nPCI_ID=1002:73BF\n";
    EXPECT_EQ(assigned_value(uevent, "DRIVER"), "amdgpu");
    EXPECT_EQ(assigned_value(uevent, "PCI_ID"), "1002:73BF");
}

// Two packages of two cores with two threads each, as an x86 kernel lists
// them (abridged).
constexpr const char* CPUINFO =
    "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t:   Intel(R) Xeon(R) CPU E5-2680  \n"
    "physical id\t: 0\ncore id\t\t: 0\n\n"
    "processor\t: 1\nmodel name\t: other\nphysical id\t: 0\ncore id\t\t: 0\n\n"
    "processor\t: 2\nphysical id\t: 0\ncore id\t\t: 1\n\n"
    "processor\t: 3\nphysical id\t: 0\ncore id\t\t: 1\n\n"
    "processor\t: 4\nphysical id\t: 1\ncore id\t\t: 0\n\n"
    "processor\t: 5\nphysical id\t: 1\ncore id\t\t: 0\n\n"
    "processor\t: 6\nphysical id\t: 1\ncore id\t\t: 1\n\n"
    "processor\t: 7\nphysical id\t: 1\ncore id\t\t: 1\n";

TEST(Cpuinfo, TheFirstModelNameTrimmed) {
    EXPECT_EQ(cpuinfo_model_name(CPUINFO), "Intel(R) Xeon(R) CPU E5-2680");
    // Surrounding blanks go, later model name lines are ignored, and text without one gives an
    // empty name rather than a failure.
    EXPECT_EQ(cpuinfo_model_name("processor : 0\nHardware : BCM2835\n"), "");
}

TEST(Cpuinfo, CoresAreDistinctPackageAndCorePairs) {
    // Eight processors in two packages with two core ids each make four distinct pairs.
    EXPECT_EQ(cpuinfo_core_pairs(CPUINFO).size(), 4u);
    // Without the two ids (most ARM kernels) nothing can be told.
    EXPECT_TRUE(cpuinfo_core_pairs("processor : 0\nBogoMIPS : 108\n\nprocessor : 1\n").empty());
}

TEST(ProcUptime, TheFirstFigureInSeconds) {
    EXPECT_EQ(parse_uptime("316.76 195.30\n"), 316.76);
    EXPECT_EQ(parse_uptime("11108.5 2.0"), 11108.5);
    // Only the first figure counts; it fails when missing, negative, not a number, or followed by
    // other characters.
    for (const char* text : {"", "\n", "abc 1.0", "-3.0 1.0", "12x 1"})
        EXPECT_FALSE(parse_uptime(text)) << text;
}

TEST(SysfsNumber, OneWholeNumberWithItsLineBreak) {
    EXPECT_EQ(parse_number("3600000\n"), 3600000);
    EXPECT_EQ(parse_number(" 42 "), 42);
    EXPECT_FALSE(parse_number(""));
    // Blanks around the number are allowed, but any other text after it fails.
    EXPECT_FALSE(parse_number("42 HZ"));
}

}  // namespace
}  // namespace kro::platform::proc
