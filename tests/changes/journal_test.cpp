// The journal: its text, the store that reads it without trusting it and
// replaces it atomically, and the runner that writes it before any command.
#include "changes/journal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "changes/journal_store.h"
#include "changes/tweak_table.h"
#include "platform/state_file.h"
#include "process_testing.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace kro {
namespace {

using test::ScratchDir;

// Looks up an action by name, as stored in ChangeEntry.func.
ActionRef act(std::string_view name) {
    return find_action(name);
}

// Reads the whole file byte for byte; a file that cannot be opened yields an empty string.
std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's contents exactly, with no newline translation.
void write_all(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Applied twice, reverted flag, a title with the escaped characters, an
// off state beside an on one.
JournalState sample() {
    JournalState s;
    s.applied_changes = {{act("disable_location"), true, "Konumu Kapat"},
                         {act("disable_telemetry"), true, "Telemetriyi Kapat"},
                         {act("disable_location"), true, "Disable Location"},
                         {act("disable_cortana"), false, "a\\b\tc\nd"}};
    s.toggle_states = {
        {"disable_location", true}, {"disable_telemetry", true}, {"disable_cortana", false}};
    return s;
}

// Lists every entry in the folder, so tests can count leftovers such as temporaries.
std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path());
    return out;
}

// ---- the text ---------------------------------------------------------------------

TEST(JournalText, RoundTripKeepsEntriesWholeAndInOrder) {
    const JournalState s = sample();
    const std::string text = format_journal(s);
    // The text must start with the header line and a version 1 line.
    EXPECT_EQ(text.rfind("KRO Optimizer journal\nversion\t1\n", 0), 0U) << text;
    // An applied record is tab-separated: name, flag as 1 or 0, then title.
    EXPECT_NE(text.find("applied\tdisable_location\t1\tKonumu Kapat\n"), std::string::npos);
    const ParsedJournal back = parse_journal(text);
    EXPECT_EQ(back.problem, JournalProblem::none);
    EXPECT_EQ(back.state, s);
    EXPECT_TRUE(back.unknown_names.empty());

    // An empty state also round-trips, with no problem reported.
    const ParsedJournal nothing = parse_journal(format_journal({}));
    EXPECT_EQ(nothing.problem, JournalProblem::none);
    EXPECT_TRUE(nothing.state.empty());
}

TEST(JournalText, EveryBadInputIsNamedNeverGuessed) {
    const std::string good = format_journal(sample());
    const std::string head = "KRO Optimizer journal\nversion\t1\n";
    // Each case must give its named problem and an empty state, so nothing is taken from a journal
    // that fails to parse.
    const struct {
        const char* what;
        std::string text;
        JournalProblem problem;
    } cases[] = {
        {"empty", "", JournalProblem::empty},
        {"cut mid-line", good.substr(0, good.size() - 3), JournalProblem::truncated},
        {"cut at a line end", good.substr(0, good.find("state")), JournalProblem::truncated},
        {"header only", "KRO Optimizer journal\n", JournalProblem::truncated},
        {"count off", head + "state\tdisable_location\t1\nend\t2\n", JournalProblem::truncated},
        {"other file", "[Settings]\nx=1\n", JournalProblem::garbled},
        {"binary", std::string("\0\x01\xff\n", 4), JournalProblem::garbled},
        {"newer", "KRO Optimizer journal\nversion\t2\nwhatever comes\n",
         JournalProblem::newer_version},
        {"version zero", "KRO Optimizer journal\nversion\t0\nend\t0\n", JournalProblem::garbled},
        {"version word", "KRO Optimizer journal\nversion\tone\nend\t0\n", JournalProblem::garbled},
        {"unknown record", head + "pending\tdisable_location\t1\tx\nend\t1\n",
         JournalProblem::garbled},
        {"bad flag", head + "applied\tdisable_location\tyes\tx\nend\t1\n", JournalProblem::garbled},
        {"bad escape", head + "applied\tdisable_location\t1\tx\\q\nend\t1\n",
         JournalProblem::garbled},
        {"missing field", head + "state\tdisable_location\nend\t1\n", JournalProblem::garbled},
        {"state twice", head + "state\tdisable_location\t1\nstate\tdisable_location\t0\nend\t2\n",
         JournalProblem::garbled},
        {"after the end", good + "state\tdisable_location\t1\n", JournalProblem::garbled},
    };
    for (const auto& c : cases) {
        const ParsedJournal p = parse_journal(c.text);
        EXPECT_EQ(p.problem, c.problem) << c.what;
        EXPECT_TRUE(p.state.empty()) << c.what;
    }
}

TEST(JournalText, UnknownNamesAreDroppedAndNamedTheRestKept) {
    // The end record counts all five records, the dropped ones included.
    const std::string text =
        "KRO Optimizer journal\nversion\t1\n"
        "applied\tdisable_location\t1\tKonumu Kapat\n"
        "applied\tturbo_mode\t1\tTurbo\n"
        "applied\t-\t1\tNo Such Card\n"
        "state\tturbo_mode\t1\n"
        "state\tdisable_location\t1\n"
        "end\t5\n";
    const ParsedJournal p = parse_journal(text);
    ASSERT_EQ(p.problem, JournalProblem::none);
    // turbo_mode is named once though it appears in two records, and the record whose name is "-"
    // is named by its title.
    EXPECT_EQ(p.unknown_names, (std::vector<std::string>{"turbo_mode", "No Such Card"}));
    EXPECT_EQ(p.state.applied_changes,
              (std::vector<ChangeEntry>{{act("disable_location"), true, "Konumu Kapat"}}));
    EXPECT_EQ(p.state.toggle_states, (ChangeSet::ToggleStates{{"disable_location", true}}));
}

TEST(JournalText, WhatAnOperationLeavesBehind) {
    ChangeSet set;
    // remember records a card's toggle state; select_change picks the change that the next
    // do_apply applies.
    set.remember("disable_location", true);
    set.select_change(act("disable_location"), "Konumu Kapat");
    set.do_apply();
    set.remember("disable_cortana", true);
    set.select_change(act("disable_cortana"), "Cortana'yı Kapat");

    // Copies the set before applying, so set itself keeps only its first application and the
    // pending cortana choice.
    const JournalState applied = ChangeSet(set).do_apply().after;
    EXPECT_EQ(applied.applied_changes,
              (std::vector<ChangeEntry>{{act("disable_location"), true, "Konumu Kapat"},
                                        {act("disable_cortana"), true, "Cortana'yı Kapat"}}));
    EXPECT_EQ(applied.toggle_states, set._toggle_states());

    // Undo: applied cards go off, and so does a card kept on only by a
    // pending change, which a restart would not bring back.
    const JournalState undone = ChangeSet(set).do_undo().after;
    EXPECT_TRUE(undone.applied_changes.empty());
    EXPECT_EQ(undone.toggle_states,
              (ChangeSet::ToggleStates{{"disable_cortana", false}, {"disable_location", false}}));
}

// ---- the store ----------------------------------------------------------------------

class JournalStoreTest : public testing::Test {
  protected:
    ScratchDir dir;
    // The journal's file name inside the scratch folder.
    std::filesystem::path journal() const { return dir / "journal.txt"; }
};

TEST_F(JournalStoreTest, FirstStartIsFreshThenWhatWasSavedComesBack) {
    {
        JournalOpening first = JournalStore::open(dir.path());
        ASSERT_EQ(first.start, JournalStart::fresh);
        EXPECT_TRUE(first.state.empty());
        ASSERT_TRUE(first.store);
        // A fresh start writes nothing until the first save.
        EXPECT_FALSE(std::filesystem::exists(journal()));
        EXPECT_TRUE(first.store->save(sample()));
    }
    // No temporary left beside it.
    EXPECT_EQ(files_in(dir.path()).size(), 2U);  // the journal and the lock file
    // Reopening reads back exactly what was saved.
    JournalOpening again = JournalStore::open(dir.path());
    EXPECT_EQ(again.start, JournalStart::restored);
    EXPECT_EQ(again.state, sample());
}

TEST_F(JournalStoreTest, OpeningCreatesTheFolder) {
    const auto nested = dir / "a" / "b";
    // Opens a nested folder that does not exist yet.
    const JournalOpening o = JournalStore::open(nested);
    EXPECT_EQ(o.start, JournalStart::fresh);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
}

TEST_F(JournalStoreTest, CrashBetweenWriteAndReplaceLeavesTheOldJournal) {
    JournalState old_state;
    old_state.applied_changes = {{act("disable_location"), true, "Konumu Kapat"}};
    old_state.toggle_states = {{"disable_location", true}};
    {
        JournalOpening o = JournalStore::open(dir.path());
        ASSERT_TRUE(o.store->save(old_state));
        // The next write got as far as its flushed temporary, and no further.
        auto temporary = journal();
        temporary += ".tmp";
        ASSERT_TRUE(platform::write_flushed(temporary, format_journal(sample())));
    }
    JournalOpening after = JournalStore::open(dir.path());
    EXPECT_EQ(after.start, JournalStart::restored);
    // The leftover temporary is ignored, and the old journal is restored.
    EXPECT_EQ(after.state, old_state);
    // And the next whole write still goes through over the leftover.
    EXPECT_TRUE(after.store->save(sample()));
    // The new save replaces both the journal and the leftover.
    EXPECT_EQ(parse_journal(read_all(journal())).state, sample());
}

TEST_F(JournalStoreTest, ABadJournalIsSetAsideKeptAndReplacedByACleanStart) {
    const struct {
        const char* what;
        std::string text;
        JournalProblem problem;
    } cases[] = {
        {"empty", "", JournalProblem::empty},
        {"garbled", "not a journal\n", JournalProblem::garbled},
        {"truncated", format_journal(sample()).substr(0, 80), JournalProblem::truncated},
        {"newer", "KRO Optimizer journal\nversion\t9\n", JournalProblem::newer_version},
        {"huge", std::string(MAX_JOURNAL_BYTES + 1, 'x'), JournalProblem::too_large},
    };
    for (const auto& c : cases) {
        // Each case gets its own folder, so the set-aside files never mix.
        ScratchDir folder;
        write_all(folder / "journal.txt", c.text);
        JournalOpening o = JournalStore::open(folder.path());
        EXPECT_EQ(o.start, JournalStart::set_aside) << c.what;
        EXPECT_EQ(o.problem, c.problem) << c.what;
        EXPECT_TRUE(o.state.empty()) << c.what;
        ASSERT_TRUE(o.store) << c.what;
        // The bad journal is moved away rather than kept in place or deleted.
        EXPECT_FALSE(std::filesystem::exists(folder / "journal.txt")) << c.what;
        EXPECT_EQ(o.aside.parent_path(), folder.path()) << c.what;
        // The set-aside copy stays in the same folder, under a name beginning with
        // journal.txt.bad-, and keeps its contents unchanged.
        EXPECT_EQ(o.aside.filename().string().rfind("journal.txt.bad-", 0), 0U) << c.what;
        EXPECT_EQ(read_all(o.aside), c.text) << c.what;
        // The clean start writes a journal of its own again.
        EXPECT_TRUE(o.store->save(sample())) << c.what;
        // Saving the fresh journal leaves the set-aside copy untouched.
        EXPECT_EQ(read_all(o.aside), c.text) << c.what;
    }
}

TEST_F(JournalStoreTest, AJournalThatCannotBeReadIsSetAsideToo) {
    // A directory where the journal file should be cannot be read as text.
    std::filesystem::create_directory(journal());
    const JournalOpening o = JournalStore::open(dir.path());
    EXPECT_EQ(o.start, JournalStart::set_aside);
    EXPECT_EQ(o.problem, JournalProblem::unreadable);
    // Even a directory in the journal's place is moved aside rather than deleted.
    EXPECT_TRUE(std::filesystem::is_directory(o.aside));
}

TEST_F(JournalStoreTest, TwoBadJournalsInOneSecondKeepBothAside) {
    write_all(journal(), "first\n");
    const auto first = JournalStore::open(dir.path()).aside;
    write_all(journal(), "second\n");
    const auto second = JournalStore::open(dir.path()).aside;
    // Two journals set aside back to back get different names, so the second does not overwrite
    // the first.
    EXPECT_NE(first, second);
    EXPECT_EQ(read_all(first), "first\n");
    EXPECT_EQ(read_all(second), "second\n");
}

TEST_F(JournalStoreTest, ASecondCopyGoesWithoutUntilTheFirstLetsGo) {
    JournalOpening first = JournalStore::open(dir.path());
    ASSERT_TRUE(first.store);
    ASSERT_TRUE(first.store->save(sample()));
    const JournalOpening second = JournalStore::open(dir.path());
    // While the first store is alive, a second open reports locked and gets no store and an empty
    // state.
    EXPECT_EQ(second.start, JournalStart::locked);
    EXPECT_FALSE(second.store);
    EXPECT_TRUE(second.state.empty());
    // Dropping the first store releases the lock, so a later open restores normally.
    first.store.reset();
    EXPECT_EQ(JournalStore::open(dir.path()).start, JournalStart::restored);
}

TEST_F(JournalStoreTest, AFolderThatCannotBeWrittenFailsTheSaveAndKeepsTheOldFile) {
    JournalOpening o = JournalStore::open(dir.path());
    ASSERT_TRUE(o.store->save(sample()));
    // Read-only by permission does not stop every account (an administrator,
    // root); these stop all.
#ifdef _WIN32
    // The journal held without sharing for longer than the replace waits.
    const HANDLE held = CreateFileW(journal().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The handle shares only reading, so the save's replace cannot complete while it is open.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(o.store->save({}));
    CloseHandle(held);
#else
    // A file size limit of one byte: the temporary cannot be written.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Ignoring SIGXFSZ makes writing past the limit fail with an error instead of ending the
    // process.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit one_byte = before;
    one_byte.rlim_cur = 1;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &one_byte), 0);
    const bool saved = o.store->save({});
    // The limit and the handler are restored right after the save, before any assertion can stop
    // the test.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous_handler);
    EXPECT_FALSE(saved);
#endif
    // A failed save leaves the previous journal whole.
    EXPECT_EQ(parse_journal(read_all(journal())).state, sample());
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        files += e.path().extension() == ".tmp" ? 1 : 0;
    EXPECT_EQ(files, 0) << "a failed save leaves no temporary behind";
}

TEST_F(JournalStoreTest, NothingIsWrittenAfterTheLastWrite) {
    JournalOpening o = JournalStore::open(dir.path());
    // save_last writes the final journal, here an empty state.
    ASSERT_TRUE(o.store->save_last({}));
    // A first step that comes too late changes nothing and fails nothing.
    EXPECT_TRUE(o.store->save(sample()));
    EXPECT_TRUE(parse_journal(read_all(journal())).state.empty());
}

// ---- what the journal says when the window closes with commands waiting ---------

TEST(JournalText, ChangesThatNeverStartedAreNotLeftApplied) {
    ChangeSet set;
    const ChangeEntry location{act("disable_location"), true, "Konumu Kapat"};
    const ChangeEntry cortana{act("disable_cortana"), true, "Cortana'yı Kapat"};
    const ChangeEntry telemetry{act("disable_telemetry"), true, "Telemetriyi Kapat"};
    // Location was applied twice and cortana once, and all three cards are recorded as on.
    set.restore(
        {location, location, cortana},
        {{"disable_location", true}, {"disable_cortana", true}, {"disable_telemetry", true}});
    set.select_change(telemetry.func, telemetry.desc);  // chosen, never applied

    // The second application of location and the undo of an earlier
    // telemetry change never started.
    ChangeSet closing = set;
    // Each pair is an entry and whether it was an undo: the second location apply and the cortana
    // apply never ran, and neither did the telemetry undo.
    closing.take_back({{location, false}, {cortana, false}, {telemetry, true}});
    const JournalState last = closing.kept_state();
    // One location apply is removed and cortana's is gone; telemetry is added back, since its undo
    // never happened.
    EXPECT_EQ(last.applied_changes, (std::vector<ChangeEntry>{location, telemetry}));
    // Cortana goes off because its only apply never ran; location stays on because one apply did
    // run.
    EXPECT_EQ(last.toggle_states, (ChangeSet::ToggleStates{{"disable_cortana", false},
                                                           {"disable_location", true},
                                                           {"disable_telemetry", true}}));

    // Nothing dropped: only the pending card goes off.
    const JournalState calm = set.kept_state();
    EXPECT_EQ(calm.applied_changes, set.applied_changes());
    // With nothing dropped, the applied list is unchanged and only the pending telemetry card goes
    // off.
    EXPECT_FALSE(calm.toggle_states.at("disable_telemetry"));
}

}  // namespace
}  // namespace kro
