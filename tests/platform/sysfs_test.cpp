/*
 * Builds small sysfs-like trees under the temp folder and checks the readers over them.
 * physical_cores counts distinct package and core pairs among the cpuN entries, max_mhz takes the
 * highest cpuinfo_max_freq, and first_drm_gpu names the first cardN from its uevent. Absent data
 * gives an empty result, while a missing DRM root gives a failed query that names the path.
 */
#include "platform/posix/sysfs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace kro::platform::sysfs {
namespace {

namespace fs = std::filesystem;

// A small sysfs look-alike in a folder of its own, removed again afterwards.
class SysfsTree : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The pid and the test name keep the trees of different tests and different runs apart.
        root_ = fs::temp_directory_path() /
                ("kro-sysfs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void write(const fs::path& relative, const std::string& text) const {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }
    void folder(const fs::path& relative) const { fs::create_directories(root_ / relative); }

    [[nodiscard]] const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

// Four logical processors on two cores of one package, plus the entries
// that sit beside them and are no processors.
TEST_F(SysfsTree, PhysicalCoresAreDistinctPackageAndCorePairs) {
    // cpu0 and cpu1 share core 0 and cpu2 and cpu3 share core 1, all in package 0, which gives the
    // pairs (0,0) and (0,1): two cores.
    const char* cores[] = {"0", "0", "1", "1"};
    for (int cpu = 0; cpu < 4; ++cpu) {
        const fs::path topology = "cpu" + std::to_string(cpu) + "/topology";
        write(topology / "physical_package_id", "0\n");
        write(topology / "core_id", std::string(cores[cpu]) + "\n");
    }
    // These entries have topology files too but are not cpuN processors; the count staying at 2
    // shows they are skipped.
    write("cpufreq/topology/core_id", "7\n");
    write("cpuidle/topology/core_id", "8\n");
    EXPECT_EQ(physical_cores(root()), 2);

    // Core id 0 again, but in package 1: the pair (1,0) is new, so the count becomes 3.
    write("cpu4/topology/physical_package_id", "1\n");
    write("cpu4/topology/core_id", "0\n");
    EXPECT_EQ(physical_cores(root()), 3);
}

TEST_F(SysfsTree, WithoutTopologyTheCoreCountIsUnknown) {
    folder("cpu0");
    folder("cpu1");
    // Processors without topology give no count rather than zero.
    EXPECT_FALSE(physical_cores(root()));
    EXPECT_FALSE(physical_cores(root() / "missing"));
}

TEST_F(SysfsTree, MaximumFrequencyIsTheHighestRecordInMhz) {
    // The records are in kHz: 4700000 / 1000 gives 4700 MHz, and cpu2 without cpufreq does not
    // spoil the result.
    write("cpu0/cpufreq/cpuinfo_max_freq", "3600000\n");
    write("cpu1/cpufreq/cpuinfo_max_freq", "4700000\n");
    folder("cpu2");
    EXPECT_EQ(max_mhz(root()), 4700.0);
}

TEST_F(SysfsTree, NoCpufreqMeansNoFrequencyRecord) {
    folder("cpu0/topology");
    folder("cpu1");
    EXPECT_FALSE(max_mhz(root()));
    write("cpu0/cpufreq/cpuinfo_max_freq", "0\n");
    EXPECT_FALSE(max_mhz(root()));
}

TEST_F(SysfsTree, FirstCardIsNamedByDriverAndPciId) {
    // card1 is listed too, and the connector entries of card0 are no cards.
    write("card1/device/uevent", "DRIVER=i915\nPCI_ID=8086:4680\n");
    write("card0/device/uevent", "DRIVER=amdgpu\nPCI_CLASS=30000\nPCI_ID=1002:73BF\n");
    // Bytes divided by 1048576: 17163091968 gives exactly 16368.
    write("card0/device/mem_info_vram_total", "17163091968\n");
    folder("card0-DP-1");
    folder("renderD128");
    const GpuQuery q = first_drm_gpu(root());
    ASSERT_EQ(q.outcome, GpuQuery::Outcome::found);
    EXPECT_EQ(q.name, "amdgpu 1002:73BF");
    ASSERT_TRUE(q.vram_mb);
    EXPECT_DOUBLE_EQ(*q.vram_mb, 16368.0);
}

TEST_F(SysfsTree, ACardWithoutPublishedMemoryHasNoVram) {
    // Without PCI_ID the name is the driver alone, and without mem_info_vram_total there is no
    // VRAM figure.
    write("card0/device/uevent", "DRIVER=virtio-pci\n");
    const GpuQuery q = first_drm_gpu(root());
    ASSERT_EQ(q.outcome, GpuQuery::Outcome::found);
    EXPECT_EQ(q.name, "virtio-pci");
    EXPECT_FALSE(q.vram_mb);
}

TEST_F(SysfsTree, NoCardIsNoGpuAndNoFolderAFailedQuery) {
    folder("renderD128");
    folder("card0-HDMI-A-1");
    EXPECT_EQ(first_drm_gpu(root()).outcome, GpuQuery::Outcome::no_gpu);

    const GpuQuery missing = first_drm_gpu(root() / "gone");
    EXPECT_EQ(missing.outcome, GpuQuery::Outcome::failed);
    EXPECT_NE(missing.error.find("gone"), std::string::npos) << missing.error;
}

}  // namespace
}  // namespace kro::platform::sysfs
