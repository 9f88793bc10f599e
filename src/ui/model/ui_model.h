#pragma once

#include <QObject>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "changes/change_set.h"
#include "changes/command_runner.h"
#include "changes/execution_queue.h"
#include "changes/journal.h"
#include "changes/texts/language.h"
#include "changes/tweak_action.h"
#include "platform/rights.h"

namespace kro::ui {

// The language belongs to the text tables; the UI names it as its own.
using kro::lang_code;
using kro::Language;

// The state the widgets of the main window share: the change set and the
// interface language. Everything lives on the UI thread; widgets read it and
// hear about changes through the signals instead of calling each other.
class UiModel final : public QObject {
    Q_OBJECT

  public:
    explicit UiModel(CommandRunner& runner, QObject* parent = nullptr);

    [[nodiscard]] Language language() const { return language_; }
    [[nodiscard]] std::string_view lang() const { return lang_code(language_); }
    void set_language(Language l);
    void toggle_language();

    // A card switched on or off: remembers its state under its key, selects
    // or withdraws its change and tells every card of that key (cardSwitched).
    void switch_card(ActionRef command, const std::string& title, bool on);
    [[nodiscard]] bool remembered_state(const std::string& key) const {
        return changes_.remembered_state(key);
    }
    [[nodiscard]] std::size_t pending_count() const { return changes_.pending_count(); }
    [[nodiscard]] std::size_t applied_count() const { return changes_.applied_count(); }

    // Apply-all and undo-all. A command that cannot be started throws, with
    // the change set as it was (the confirmation stays open for another try).
    void apply(OperationReport report = {}, FailureReport each_failure = {});
    void undo(OperationReport report = {}, FailureReport each_failure = {});
    // The same with everything an operation may bring (a first step).
    void apply(OperationHooks hooks);
    void undo(OperationHooks hooks);

    // The commands' queue: its counts as they change (on any thread; whoever
    // listens brings them to its own), and what it holds now.
    void set_count_report(CountReport report) {
        changes_.queue().set_count_report(std::move(report));
    }
    [[nodiscard]] QueueCounts queue_counts() const { return changes_.queue().counts(); }
    // The window is closing: nothing more starts; commands already running go
    // on. Tells commandsDropped which changes never had their command started.
    void stop_commands();

    // Whether the process may change the system, and whose settings it
    // changes; nothing to say until set.
    [[nodiscard]] const kro::platform::RightsFacts& rights() const { return rights_; }
    void set_rights(const kro::platform::RightsFacts& facts);

    // Takes up the state an earlier run saved: applied changes and card
    // states as they were, nothing pending; every card is drawn again.
    void restore(const JournalState& state);

    // Keeps the journal from now on: `save` becomes the first step of every
    // apply-all and undo-all, run on the queue's thread before any of the
    // operation's commands, with what the journal must hold once it is done;
    // it throws when it could not save, and `failed` hears that (on that
    // thread). `save_last` writes what is left when the window closes.
    using JournalSave = std::function<void(const JournalState&)>;
    void keep_journal(JournalSave save, JournalSave save_last,
                      std::function<void(std::string)> failed);

    // Read-only view for tests and the failure box.
    [[nodiscard]] const ChangeSet& changes() const { return changes_; }

  signals:
    void countsChanged();
    // The remembered state of one key changed: its cards move to it.
    void cardSwitched(const std::string& key);
    // Undo-all or a restored journal changed remembered states at once:
    // every card takes its state again, without motion.
    void statesReset();
    void languageChanged(kro::Language language);
    // Changes whose commands were still waiting when the queue stopped.
    void commandsDropped(const std::vector<kro::DroppedChange>& dropped);
    void rightsChanged();

  private:
    OperationHooks with_journal(OperationHooks hooks, JournalState after) const;

    ChangeSet changes_;
    JournalSave save_journal_;
    JournalSave save_last_journal_;
    std::function<void(std::string)> journal_failed_;
    // The last write, made off the UI thread as the window closes; waited for
    // (if it has not long ended) when the model goes.
    std::future<void> last_write_;
    Language language_ = Language::tr;
    kro::platform::RightsFacts rights_;
};

}  // namespace kro::ui
