/*
 * Tests the signals of UiModel over a RecordingRunner, which records commands and can be told to
 * fail to start them or to hold them. The fixture watches countsChanged, statesReset and
 * languageChanged with QSignalSpy, so each test counts exactly what one call emits. Failure
 * reports from an apply come later on the UI thread through changeFailed and operationEnded, so
 * that test waits for them. The last test destroys the model while reports and a held command are
 * still on their way and checks none of them reach it.
 */
#include "ui/model/ui_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "changes/tweak_table.h"
#include "recording_runner.h"

namespace kro::ui {
namespace {

// Key of the card each test switches; find_action looks it up in the tweak table.
constexpr std::string_view CARD = "disable_menu_delay";

ActionRef card_action() {
    return find_action(CARD);
}

class UiModelSignals : public ::testing::Test {
  protected:
    test::RecordingRunner runner;
    // Declared after runner, so it is built after the runner it uses and destroyed before it.
    UiModel model{runner};
    QSignalSpy counts{&model, &UiModel::countsChanged};
    QSignalSpy states{&model, &UiModel::statesReset};
    QSignalSpy language{&model, &UiModel::languageChanged};
};

TEST_F(UiModelSignals, TheSameLanguageAgainEmitsNothing) {
    // tr is the starting language here, so setting it again emits nothing.
    model.set_language(Language::tr);
    EXPECT_EQ(language.size(), 0);
    model.set_language(Language::en);
    ASSERT_EQ(language.size(), 1);
    EXPECT_EQ(language[0][0].value<Language>(), Language::en);
    model.set_language(Language::en);
    EXPECT_EQ(language.size(), 1);
    // Toggling from en goes back to tr and emits once more.
    model.toggle_language();
    ASSERT_EQ(language.size(), 2);
    EXPECT_EQ(language[1][0].value<Language>(), Language::tr);
    EXPECT_EQ(counts.size(), 0);
    EXPECT_EQ(states.size(), 0);
}

TEST_F(UiModelSignals, ACardSwitchEmitsCountsChangedOnce) {
    for (const bool on : {true, false}) {
        counts.clear();
        // Switching on adds one pending change and switching off removes it; either way
        // countsChanged fires exactly once.
        model.switch_card(card_action(), "Menu Delay", on);
        EXPECT_EQ(counts.size(), 1) << on;
        EXPECT_EQ(model.pending_count(), on ? 1u : 0u);
    }
    EXPECT_EQ(states.size(), 0);
    EXPECT_EQ(language.size(), 0);
}

TEST_F(UiModelSignals, AnApplyWhoseCommandCannotStartIsOneFailureAndEmitsCountsOnce) {
    model.switch_card(card_action(), "Menu Delay", true);
    // Makes the card's enable command fail to start; invocation builds the same command string the
    // runner will see.
    runner.fail_to_start.insert(invocation(*card_action(), true)->command);
    counts.clear();
    std::vector<FailedChange> failed;
    std::vector<FailedChange> ended;
    QObject::connect(&model, &UiModel::changeFailed,
                     [&failed](OperationTag, const FailedChange& f,
                               const std::vector<FailedChange>&) { failed.push_back(f); });
    QObject::connect(&model, &UiModel::operationEnded,
                     [&ended](OperationTag, const std::vector<FailedChange>& f) { ended = f; });
    const OperationId id = model.apply();
    EXPECT_NE(id, 0u);
    EXPECT_EQ(counts.size(), 1);
    EXPECT_EQ(states.size(), 0);
    EXPECT_EQ(model.pending_count(), 0u);
    EXPECT_EQ(model.applied_count(), 1u) << "kept, so that Undo can still try";
    // Told on the UI thread, after the call that started the operation.
    EXPECT_TRUE(failed.empty());
    // qWaitFor spins the event loop until operationEnded has delivered a list of failures, or the
    // wait times out.
    EXPECT_TRUE(QTest::qWaitFor([&ended] { return !ended.empty(); }));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].entry.desc, "Menu Delay");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].entry.desc, "Menu Delay");
}

TEST_F(UiModelSignals, UndoEmitsCountsChangedThenStatesReset) {
    model.switch_card(card_action(), "Menu Delay", true);
    model.apply();
    ASSERT_EQ(model.applied_count(), 1u);
    std::vector<std::string> heard;
    QObject::connect(&model, &UiModel::countsChanged, [&heard] { heard.emplace_back("counts"); });
    QObject::connect(&model, &UiModel::statesReset, [&heard] { heard.emplace_back("states"); });
    // Undo must update the counts before it resets the card states, and forgets the card's
    // remembered state.
    model.undo();
    EXPECT_EQ(heard, (std::vector<std::string>{"counts", "states"}));
    EXPECT_FALSE(model.remembered_state(cmd_key(card_action(), "Menu Delay")));
}

// Reports on their way to the UI thread when the model goes, and commands
// that end after it has gone, reach nothing (the address sanitizer run sees
// any touch of the freed model).
TEST(UiModelReports, WhatArrivesAfterTheModelHasGoneIsDropped) {
    test::RecordingRunner runner;
    // hold keeps started commands unfinished until release_all, so the menu delay's command is
    // still running when the model goes.
    runner.hold = true;
    runner.fail_to_start.insert(invocation(*find_action("disable_location"), true)->command);
    auto model = std::make_unique<UiModel>(runner);
    int heard = 0;
    QObject::connect(
        model.get(), &UiModel::changeFailed, model.get(),
        [&heard](OperationTag, const FailedChange&, const std::vector<FailedChange>&) { ++heard; });
    model->switch_card(card_action(), "Menu Delay", true);
    // This command fails to start, so its failure report is posted for the UI thread.
    model->switch_card(find_action("disable_location"), "Konumu Kapat", true);
    model->apply();
    ASSERT_EQ(runner.held.size(), 1u) << "the menu delay's command runs on";
    // The model is destroyed before the queued report is delivered; the two sendPostedEvents calls
    // deliver anything posted before and after the held command ends.
    model.reset();
    QCoreApplication::sendPostedEvents();
    runner.release_all();
    QCoreApplication::sendPostedEvents();
    // Neither the report queued before the model went nor the end of the held command reached the
    // handler.
    EXPECT_EQ(heard, 0);
}

}  // namespace
}  // namespace kro::ui
