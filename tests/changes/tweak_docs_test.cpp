#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "changes/tweak_table.h"
#include "tweak_docs.h"

namespace kro {
namespace {

TEST(TweakDocs, ListingHasOneTabSeparatedLinePerAction) {
    std::istringstream in(tweak_table_listing());
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
    }
    EXPECT_EQ(lines, 48);
    EXPECT_NE(tweak_table_listing().find(
                  "disable_hibernation\ttwo-way\tsettings\tpowercfg /hibernate off\tpowercfg "
                  "/hibernate on\n"),
              std::string::npos);
    EXPECT_NE(tweak_table_listing().find("check_disk\tdirect\trepair\tfsutil dirty set C:\t\n"),
              std::string::npos);
}

// No line takes a folder from the environment or names the Windows folder's
// usual place: the system names them when the program runs.
TEST(TweakDocs, NoLineTakesAFolderFromTheEnvironment) {
    std::string listing = tweak_table_listing();
    std::transform(listing.begin(), listing.end(), listing.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* path : {"%temp%", "%tmp%", "%localappdata%", "%userprofile%", "c:\\windows"})
        EXPECT_EQ(listing.find(path), std::string::npos) << path;
    EXPECT_NE(listing.find("clean_temp_files\tin-process\tcleanup\t"), std::string::npos);
    EXPECT_NE(listing.find("reset_network\tone-shot\tnetwork\t"), std::string::npos);
}

// A note under a name the table no longer has would silently vanish.
TEST(TweakDocs, EveryNoteBelongsToAnActionAndIsShown) {
    const std::string markdown = tweak_reference_markdown();
    ASSERT_FALSE(noted_actions().empty());
    for (const std::string_view name : noted_actions()) {
        EXPECT_NE(find_action(name), nullptr) << name;
    }
    // The card that starts nothing, and the one whose undo starts nothing,
    // say why under their own headings.
    const std::size_t mtu = markdown.find("Action `increase_mtu`, no command.");
    ASSERT_NE(mtu, std::string::npos);
    EXPECT_NE(markdown.find(
                  "Nothing is started, on purpose: Windows' Ethernet default of 1500 bytes", mtu),
              std::string::npos);
    const std::size_t ssd = markdown.find("Action `optimize_ssd`, one-shot command");
    ASSERT_NE(ssd, std::string::npos);
    EXPECT_NE(markdown.find("Undo starts nothing, on purpose: TRIM switched on", ssd),
              std::string::npos);
}

TEST(TweakDocs, CommittedReferenceIsCurrent) {
    std::ifstream file(KRO_TWEAKS_MD, std::ios::binary);
    ASSERT_TRUE(file) << "missing " << KRO_TWEAKS_MD;
    std::ostringstream committed;
    committed << file.rdbuf();
    EXPECT_EQ(committed.str(), tweak_reference_markdown())
        << "docs/TWEAKS.md is stale: regenerate it with `list_tweaks --markdown > docs/TWEAKS.md`";
}

}  // namespace
}  // namespace kro
