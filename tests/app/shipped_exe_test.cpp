// The shipped program, dist/KROOptimizer.exe (scripts/build-windows makes
// it), read as a file: the DLLs it imports load from System32 only.
#include <gtest/gtest.h>

#include <filesystem>

#include "pe_load_config.h"

namespace kro {
namespace {

TEST(ShippedExe, LoadsItsImportedDllsFromSystem32Only) {
    const std::filesystem::path exe = KRO_SHIPPED_EXE;
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << exe << " not built (scripts/build-windows)";
    const std::optional<test::LoadConfig> config = test::read_load_config(exe);
    ASSERT_TRUE(config.has_value()) << "no load-configuration directory in " << exe;
    EXPECT_EQ(config->dependent_load_flags, 0x800) << "LOAD_LIBRARY_SEARCH_SYSTEM32";
    EXPECT_EQ(config->size, config->directory_size);
}

}  // namespace
}  // namespace kro
