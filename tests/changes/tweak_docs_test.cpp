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

// The program runs elevated: PowerShell must never run a profile script the
// user can write unelevated, nor be found through a folder of the user's. So
// every line that starts it, as list_tweaks prints them, names it by its full
// path in the system folder and switches the profile off; -Command needs no
// execution policy.
TEST(TweakDocs, EveryPowerShellLineNamesItsPathAndSkipsTheProfile) {
    const std::string listing = tweak_table_listing();
    const std::string_view started =
        R"("%SystemRoot%\System32\WindowsPowerShell\v1.0\powershell.exe" -NoProfile )"
        R"(-NonInteractive -)";
    int lines = 0;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("powershell") == std::string::npos) continue;
        ++lines;
        std::size_t mentions = 0;
        for (std::size_t at = lower.find("powershell"); at != std::string::npos;
             at = lower.find("powershell", at + 1)) {
            ++mentions;
        }
        // The path names it twice (folder and file): one start per mention pair.
        std::size_t starts = 0;
        for (std::size_t at = line.find(started); at != std::string::npos;
             at = line.find(started, at + 1)) {
            ++starts;
        }
        EXPECT_EQ(mentions, 2 * starts) << line;
        EXPECT_GT(starts, 0u) << line;
        EXPECT_EQ(lower.find("executionpolicy"), std::string::npos) << line;
    }
    EXPECT_EQ(lines, 2) << "the recycle bin and the restore point";
}

// The reference says how the interpreter gets every line: its switches, the
// AutoRun skip and delayed expansion switched off among them.
TEST(TweakDocs, TheReferenceShowsTheInterpreterForm) {
    EXPECT_NE(tweak_reference_markdown().find(
                  R"(`<system folder>\cmd.exe /d /e:on /v:off /s /c "<line>"`)"),
              std::string::npos);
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
