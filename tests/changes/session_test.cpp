// The session: the journal before the commands, the reports of an operation,
// and the close that drops what never started. Commands are held by the test
// and time moves only when the test says.
#include "changes/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "changes/tweak_table.h"
#include "holding_runner.h"
#include "manual_deadlines.h"
#include "session_testing.h"

namespace kro {
namespace {

using test::HoldingRunner;
using test::ManualDeadlines;
using test::MemoryJournal;
using test::SessionLog;
using Event = SessionLog::Event;

ActionRef act(std::string_view name) {
    return find_action(name);
}
std::string on_cmd(std::string_view name) {
    return invocation(*act(name), true)->command;
}
std::string off_cmd(std::string_view name) {
    return invocation(*act(name), false)->command;
}
ChangeEntry entry(std::string_view name, std::string_view title) {
    return {act(name), true, std::string(title)};
}

std::vector<std::string> titles(const std::vector<FailedChange>& failures) {
    std::vector<std::string> out;
    for (const FailedChange& f : failures) out.push_back(f.entry.desc);
    return out;
}

class SessionTest : public testing::Test {
  protected:
    void SetUp() override {
        session->keep_journal(journal);
        session->subscribe(log);
    }

    void click(std::string_view name, std::string_view title, bool on = true) {
        session->switch_card(act(name), std::string(title), on);
    }

    // Declared before the session, which goes first.
    HoldingRunner runner;
    ManualDeadlines clock;
    std::shared_ptr<MemoryJournal> journal = std::make_shared<MemoryJournal>();
    SessionLog log;
    std::unique_ptr<Session> session = std::make_unique<Session>(runner, clock);
};

TEST_F(SessionTest, TheJournalSaysWhatAnOperationLeavesBeforeAnyOfItsCommandsStarts) {
    click("disable_location", "Konumu Kapat");
    click("disable_qos", "QoS'u Kapat");
    const JournalState applied{
        {entry("disable_location", "Konumu Kapat"), entry("disable_qos", "QoS'u Kapat")},
        {{"disable_location", true}, {"disable_qos", true}}};
    const JournalState undone{{}, {{"disable_location", false}, {"disable_qos", false}}};
    struct Case {
        const char* name;
        bool undo;
        std::vector<std::string> commands;
        JournalState after;
    };
    const Case cases[] = {
        {"apply", false, {on_cmd("disable_location"), on_cmd("disable_qos")}, applied},
        {"undo", true, {off_cmd("disable_location"), off_cmd("disable_qos")}, undone},
    };
    std::size_t ran = 0;
    for (const Case& c : cases) {
        journal->close_gate();
        const StartedOperation op = c.undo ? session->do_undo() : session->do_apply();
        EXPECT_EQ(op.transition.after, c.after) << c.name;
        ASSERT_TRUE(journal->wait_for_waiting_write()) << c.name;
        EXPECT_EQ(runner.started().size(), ran) << c.name << ": a command ran before the journal";
        EXPECT_EQ(session->counts(), (QueueCounts{0, 2})) << c.name;

        journal->open_gate();
        ASSERT_TRUE(runner.wait_started(ran + 2)) << c.name;
        const std::vector<std::string> started = runner.started();
        EXPECT_EQ(std::vector<std::string>(started.begin() + static_cast<std::ptrdiff_t>(ran),
                                           started.end()),
                  c.commands)
            << c.name;
        ran += 2;
        const auto writes = journal->writes();
        ASSERT_FALSE(writes.empty()) << c.name;
        EXPECT_EQ(writes.back().state, c.after) << c.name;
        EXPECT_FALSE(writes.back().last) << c.name;
        for (const std::string& cmd : c.commands) runner.end(cmd);
        EXPECT_TRUE(log.wait_for(Event::ended, c.undo ? 2 : 1)) << c.name;
    }
    EXPECT_EQ(journal->writes().size(), 2u);
}

TEST_F(SessionTest, AnOperationTellsEachFailureThenEndsWithAllOfThemInItsOrder) {
    click("disable_cortana", "Cortana'yı Kapat");
    click("disable_location", "Konumu Kapat");
    click("disable_qos", "QoS'u Kapat");
    click("clean_temp_files", "Geçici Dosyaları Temizle");
    const OperationTag op = session->do_apply().tag;
    EXPECT_EQ(op.kind, OperationKind::apply);

    // The settings run together; the cleanup waits for them.
    ASSERT_TRUE(runner.wait_started(3));
    runner.end(on_cmd("disable_qos"), Outcome::exited(5));
    runner.end(on_cmd("disable_cortana"));
    // Past its deadline location still holds the cleanup back: nothing after
    // a live command starts, however long it takes.
    clock.advance(COMMAND_TIMEOUT);
    EXPECT_EQ(runner.started().size(), 3u);
    EXPECT_TRUE(session->counts().overdue.has_value());
    runner.end(on_cmd("disable_location"), Outcome::exited(2));
    ASSERT_TRUE(runner.wait_started(4));
    runner.end(on_cmd("clean_temp_files"), Outcome::exited(1));

    ASSERT_TRUE(log.wait_for(Event::ended));
    const std::vector<Event> failed = log.of(Event::failed);
    ASSERT_EQ(failed.size(), 3u);
    for (const Event& e : failed) EXPECT_EQ(e.op, op);
    EXPECT_EQ(titles(failed[0].failures), std::vector<std::string>{"QoS'u Kapat"});
    EXPECT_EQ(titles(failed[1].failures),
              (std::vector<std::string>{"QoS'u Kapat", "Konumu Kapat"}));
    EXPECT_EQ(failed[1].failures[1].outcome, Outcome::exited(2));
    EXPECT_EQ(titles(failed[2].failures), (std::vector<std::string>{"QoS'u Kapat", "Konumu Kapat",
                                                                    "Geçici Dosyaları Temizle"}));

    const std::vector<Event> ended = log.of(Event::ended);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].op, op);
    EXPECT_EQ(titles(ended[0].failures), (std::vector<std::string>{"Konumu Kapat", "QoS'u Kapat",
                                                                   "Geçici Dosyaları Temizle"}));
    EXPECT_EQ(ended[0].failures[1].outcome, Outcome::exited(5));
    // The end comes after every failure.
    const auto events = log.events();
    const auto last_failure = std::find_if(events.rbegin(), events.rend(),
                                           [](const Event& e) { return e.kind == Event::failed; });
    const auto end = std::find_if(events.rbegin(), events.rend(),
                                  [](const Event& e) { return e.kind == Event::ended; });
    EXPECT_LT(end - events.rbegin(), last_failure - events.rbegin());
    // A failed apply stays applied, so that Undo can still try.
    EXPECT_EQ(session->changes().applied_count(), 4u);
}

TEST_F(SessionTest, CloseDropsWhatWaitsAndWritesTheJournalWithoutIt) {
    click("disable_location", "Konumu Kapat");
    session->do_apply();
    ASSERT_TRUE(runner.wait_started(1));
    click("disable_qos", "QoS'u Kapat");
    session->do_apply();  // waits behind the first apply
    EXPECT_EQ(session->counts(), (QueueCounts{1, 1}));

    const std::vector<DroppedChange> dropped = session->close();
    EXPECT_EQ(dropped, (std::vector<DroppedChange>{{entry("disable_qos", "QoS'u Kapat"), false}}));
    ASSERT_TRUE(session->wait_last_write());
    const auto writes = journal->writes();
    ASSERT_EQ(writes.size(), 2u) << "the first apply's write, then the last";
    EXPECT_TRUE(writes[1].last);
    const JournalState left{{entry("disable_location", "Konumu Kapat")},
                            {{"disable_location", true}, {"disable_qos", false}}};
    EXPECT_EQ(writes[1].state, left);
    EXPECT_EQ(session->changes().kept_state(), left);

    // What runs goes on; nothing follows it, and nothing is queued any more.
    runner.end(on_cmd("disable_location"));
    click("disable_cortana", "Cortana'yı Kapat");
    EXPECT_EQ(session->do_apply().tag.id, 0u);
    EXPECT_EQ(runner.started(), std::vector<std::string>{on_cmd("disable_location")});
    EXPECT_EQ(journal->writes().size(), 2u);
    EXPECT_TRUE(session->close().empty());
}

TEST_F(SessionTest, AnUndoThatNeverStartedLeavesItsChangesApplied) {
    click("disable_location", "Konumu Kapat");
    click("disable_qos", "QoS'u Kapat");
    session->do_apply();
    ASSERT_TRUE(runner.wait_started(2));
    session->do_undo();  // waits behind the apply
    EXPECT_EQ(session->changes().applied_count(), 0u);

    const std::vector<DroppedChange> dropped = session->close();
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_TRUE(dropped[0].revert);
    ASSERT_TRUE(session->wait_last_write());
    const JournalState left{
        {entry("disable_location", "Konumu Kapat"), entry("disable_qos", "QoS'u Kapat")},
        {{"disable_location", true}, {"disable_qos", true}}};
    EXPECT_EQ(journal->writes().back().state, left);
}

TEST_F(SessionTest, UndoOfSomeChangesRevertsThoseAndKeepsTheRestApplied) {
    click("disable_location", "Konumu Kapat");
    click("disable_qos", "QoS'u Kapat");
    click("disable_cortana", "Cortana'yı Kapat");
    session->do_apply();
    ASSERT_TRUE(runner.wait_started(3));
    for (const auto* name : {"disable_location", "disable_qos", "disable_cortana"})
        runner.end(on_cmd(name));
    ASSERT_TRUE(log.wait_for(Event::ended));

    const StartedOperation op = session->do_undo({"disable_qos", "never_applied"});
    EXPECT_EQ(op.tag.kind, OperationKind::undo);
    EXPECT_EQ(op.transition.entries, std::vector<ChangeEntry>{entry("disable_qos", "QoS'u Kapat")});
    const JournalState left{
        {entry("disable_location", "Konumu Kapat"), entry("disable_cortana", "Cortana'yı Kapat")},
        {{"disable_cortana", true}, {"disable_location", true}, {"disable_qos", false}}};
    EXPECT_EQ(op.transition.after, left);
    ASSERT_TRUE(runner.wait_started(4));
    EXPECT_EQ(runner.started().back(), off_cmd("disable_qos"));
    EXPECT_EQ(journal->writes().back().state, left);
}

TEST_F(SessionTest, AJournalThatCannotBeWrittenIsToldAndTheCommandsRunAllTheSame) {
    journal->set_failing(true);
    click("disable_location", "Konumu Kapat");
    session->do_apply();
    ASSERT_TRUE(log.wait_for(Event::journal_failed));
    EXPECT_FALSE(log.of(Event::journal_failed)[0].reason.empty());
    EXPECT_TRUE(runner.wait_started(1));
}

TEST_F(SessionTest, EverySubscriberHearsEveryReportUntilItUnsubscribes) {
    SessionLog first, second;
    session->subscribe(first);
    session->subscribe(second);
    session->subscribe(second);  // twice is once
    click("disable_location", "Konumu Kapat");
    session->do_apply();
    ASSERT_TRUE(runner.wait_started(1));
    ASSERT_TRUE(second.wait_until([](const std::vector<Event>& events) {
        return !events.empty() && events.back().queue == QueueCounts{1, 0};
    })) << "it hears the command start";
    session->unsubscribe(second);
    runner.end(on_cmd("disable_location"), Outcome::exited(1));

    for (const SessionLog* l : {&log, &first}) {
        // The thread that started the command may still be telling.
        ASSERT_TRUE(l->wait_until([](const std::vector<Event>& events) {
            return !events.empty() && events.back().kind == Event::counts &&
                   events.back().queue == QueueCounts{} &&
                   std::any_of(events.begin(), events.end(),
                               [](const Event& e) { return e.kind == Event::ended; });
        }));
        ASSERT_EQ(l->of(Event::failed).size(), 1u);
        ASSERT_EQ(l->of(Event::ended).size(), 1u);
        EXPECT_EQ(titles(l->of(Event::ended)[0].failures),
                  std::vector<std::string>{"Konumu Kapat"});
        const auto counts = l->of(Event::counts);
        ASSERT_FALSE(counts.empty());
        EXPECT_EQ(counts.back().queue, QueueCounts{});
    }
    EXPECT_TRUE(second.of(Event::failed).empty());
    EXPECT_TRUE(second.of(Event::ended).empty());
    EXPECT_EQ(second.of(Event::counts).back().queue, (QueueCounts{1, 0}));
    session->unsubscribe(first);
}

TEST_F(SessionTest, TheSessionGoesOnlyOnceItsLastWriteHasEnded) {
    click("disable_location", "Konumu Kapat");
    journal->close_gate();
    (void)session->close();
    ASSERT_TRUE(journal->wait_for_waiting_write());
    auto gone = std::async(std::launch::async, [this] { session.reset(); });
    // The write is held at the gate, so the session cannot go: a destructor
    // that did not wait would be done long before this short wait is over.
    EXPECT_EQ(gone.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    journal->open_gate();
    gone.get();
    const auto writes = journal->writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(writes[0].last);
    EXPECT_EQ(writes[0].state.toggle_states.at("disable_location"), false)
        << "a pending change ends with the program";
}

}  // namespace
}  // namespace kro
