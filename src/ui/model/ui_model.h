#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "changes/change_set.h"
#include "changes/command_runner.h"
#include "changes/execution_queue.h"
#include "changes/journal.h"
#include "changes/session.h"
#include "changes/texts/language.h"
#include "changes/tweak_action.h"
#include "platform/rights.h"
#include "ui/toolkit/ui_relay.h"

namespace kro::ui {

// The language belongs to the text tables; the UI names it as its own.
using kro::lang_code;
using kro::Language;

// The state the widgets of the main window share: the session (the change
// set, its commands and the journal) and the interface language. The model
// lives on the UI thread; widgets read it and hear about changes through the
// signals instead of calling each other. What the session reports from its
// threads is brought to the UI thread and told as signals there, in the
// session's order; reports that arrive after the model has gone are dropped.
class UiModel final : public QObject {
    Q_OBJECT

  public:
    explicit UiModel(CommandRunner& runner, QObject* parent = nullptr);
    ~UiModel() override;

    [[nodiscard]] Language language() const { return language_; }
    [[nodiscard]] std::string_view lang() const { return lang_code(language_); }
    void set_language(Language l);
    void toggle_language();

    // A card switched on or off: remembers its state under its key, selects
    // or withdraws its change and tells every card of that key (cardSwitched).
    void switch_card(ActionRef command, const std::string& title, bool on);
    [[nodiscard]] bool remembered_state(const std::string& key) const {
        return session_.changes().remembered_state(key);
    }
    [[nodiscard]] std::size_t pending_count() const { return session_.changes().pending_count(); }
    [[nodiscard]] std::size_t applied_count() const { return session_.changes().applied_count(); }

    // Apply-all and undo-all. Nothing here throws for a command: one that
    // cannot start is a failure like any other (changeFailed). Returns the
    // operation's id, which its signals carry.
    OperationId apply();
    OperationId undo();

    // The commands that run or wait now (queueCountsChanged tells each change).
    [[nodiscard]] QueueCounts queue_counts() const { return session_.counts(); }
    // The window is closing: nothing more starts; commands already running go
    // on; the journal's last write starts. Tells commandsDropped which
    // changes never had their command started.
    void stop_commands();

    // Whether the process may change the system, and whose settings it
    // changes; nothing to say until set.
    [[nodiscard]] const kro::platform::RightsFacts& rights() const { return rights_; }
    void set_rights(const kro::platform::RightsFacts& facts);

    // Takes up the state an earlier run saved: applied changes and card
    // states as they were, nothing pending; every card is drawn again.
    void restore(const JournalState& state);
    // Keeps the journal in `sink` from now on (see Session::keep_journal);
    // a failed write is told by journalNotSaved.
    void keep_journal(std::shared_ptr<JournalSink> sink) { session_.keep_journal(std::move(sink)); }

    // Read-only views for tests and the failure box.
    [[nodiscard]] const ChangeSet& changes() const { return session_.changes(); }
    // For whoever wants the session's reports first-hand, off the UI thread.
    [[nodiscard]] Session& session() { return session_; }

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
    // The commands that run or wait, as the queue last said.
    void queueCountsChanged(kro::QueueCounts counts);
    // A change of `operation` failed; `so_far` is every failure of that
    // operation until now, this one last.
    void changeFailed(kro::OperationTag operation, const kro::FailedChange& failed,
                      const std::vector<kro::FailedChange>& so_far);
    // Every command of `operation` has ended; its failures in its order.
    void operationEnded(kro::OperationTag operation,
                        const std::vector<kro::FailedChange>& failures);
    // A journal write failed (the commands ran all the same).
    void journalNotSaved(const QString& reason);

  private:
    class Relay;

    Language language_ = Language::tr;
    kro::platform::RightsFacts rights_;
    UiRelay relay_{this};
    std::unique_ptr<Relay> listener_;
    // Last: destroyed first, so its reports stop before the listener goes.
    Session session_;
};

}  // namespace kro::ui
