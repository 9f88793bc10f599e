#pragma once

// The session: one run's changes, from a card's switch to the journal. It
// owns the change set (what is chosen, applied and remembered), the
// execution queue that runs the commands, and the journal they leave behind.
// The window and a console program drive it alike; neither needs Qt.
//
// An apply or undo is one operation: the change set moves at once and hands
// back its transition; the queue then writes the journal with exactly what
// that transition leaves (on a thread of its own, before any command of the
// operation starts), and runs the commands. What becomes of them reaches the
// subscribers.
//
// Threads: the change set is the caller's. Every method except subscribe(),
// unsubscribe() and counts() must be called from one thread (the window's UI
// thread), never from inside a listener. Listeners hear from whatever thread
// saw the event (a command's worker, the journal's writer, the watchdog, or
// the caller's own thread when a command could not start or an operation had
// nothing to run); the reports of one session arrive one at a time, in the
// order of the events, and no report arrives once unsubscribe() has returned.
// Nothing is ever thrown across threads: a failed journal write is a report.
//
// Room to grow: every report names its operation (OperationTag), so a later
// write of the same operation (its results once the commands have ended) and
// a result that changes a change after the fact (an apply that failed taken
// off the applied list, as ChangeSet::take_back does for what never ran)
// both hang off the operation's end without a second state machine.

#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "changes/change_set.h"
#include "changes/execution_queue.h"
#include "changes/journal.h"

namespace kro {

using OperationId = std::uint64_t;

// Which operation a report is about.
struct OperationTag {
    OperationId id = 0;
    OperationKind kind = OperationKind::apply;
    friend bool operator==(const OperationTag&, const OperationTag&) = default;
};

// Hears a session. Every method has an empty default; see the thread note
// above. A listener must not subscribe or unsubscribe listeners of the same
// session from inside a report of another thread's making.
class SessionListener {
  public:
    virtual ~SessionListener() = default;
    // A change of `op` failed (could not start, ended badly, timed out);
    // `so_far` holds every failure of `op` until now, this one last.
    virtual void change_failed(const OperationTag& op, const FailedChange& failed,
                               const std::vector<FailedChange>& so_far) {
        (void)op, (void)failed, (void)so_far;
    }
    // Every command of `op` has ended or timed out; `failures` in the
    // operation's order (empty when all went well). Not heard for an
    // operation that close() cut short.
    virtual void operation_ended(const OperationTag& op,
                                 const std::vector<FailedChange>& failures) {
        (void)op, (void)failures;
    }
    // A journal write before an operation's commands failed; the commands run
    // all the same.
    virtual void journal_not_saved(const std::string& reason) { (void)reason; }
    // The queue's commands that run or wait, whenever that changes.
    virtual void counts_changed(QueueCounts counts) { (void)counts; }
};

// An operation as it was queued.
struct StartedOperation {
    OperationTag tag;
    Transition transition;
};

class Session {
  public:
    // `runner` and `deadlines` must outlive every command the session starts.
    explicit Session(CommandRunner& runner, Deadlines& deadlines = system_deadlines());
    // Silences every report, then waits for the last journal write (if
    // close() made one). Commands still running are left to their workers.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ---- listeners (any thread) ----
    void subscribe(SessionListener& listener);
    // After it returns, `listener` hears nothing more and may go.
    void unsubscribe(SessionListener& listener);

    // ---- the journal ----
    // Keeps the journal in `sink` from now on: every operation writes what it
    // leaves before its commands run, and close() writes the last state.
    // Shared: a write already on its way outlives the session.
    void keep_journal(std::shared_ptr<JournalSink> sink);
    // Takes up what an earlier run saved: applied changes and card states as
    // they were, nothing pending.
    void restore(const JournalState& state);

    // ---- choosing ----
    void select_change(ActionRef func, std::string_view title);
    void withdraw_change(ActionRef func, std::string_view title);
    // A card switched on or off: remembers its state under its key and
    // selects or withdraws its change.
    void switch_card(ActionRef func, const std::string& title, bool on);

    // ---- operations ----
    // Apply-all, undo-all, and the undo of the applied changes whose key (an
    // action's name, or the title of a card without one) is in `keys`. The
    // change set moves at once; the commands run later. After close() they
    // do nothing and return a tag with id 0.
    StartedOperation do_apply();
    StartedOperation do_undo();
    StartedOperation do_undo(const std::vector<std::string>& keys);

    // ---- the end ----
    // Nothing more starts; commands already running go on. The changes whose
    // commands never started are taken back (ChangeSet::take_back) and
    // returned, in queue order; the journal's last write, of what is left,
    // starts on a thread of its own. A second call returns nothing.
    std::vector<DroppedChange> close();
    [[nodiscard]] bool closed() const { return closed_; }
    // Waits for the last write; whether it saved (false without one).
    [[nodiscard]] bool wait_last_write();

    // ---- reading ----
    [[nodiscard]] const ChangeSet& changes() const { return changes_; }
    // Any thread.
    [[nodiscard]] QueueCounts counts() const { return queue_.counts(); }

  private:
    StartedOperation start(Transition transition);
    template <typename Tell>
    void tell(const Tell& what);

    ChangeSet changes_;
    std::shared_ptr<JournalSink> journal_;
    bool closed_ = false;
    OperationId next_id_ = 1;

    // Held while a report is being told, and to change the subscribers:
    // recursive so that a listener may unsubscribe itself.
    std::recursive_mutex listeners_mutex_;
    std::vector<SessionListener*> listeners_;

    std::future<bool> last_write_;
    // Last: destroyed first, so no report arrives for a half-destroyed session.
    ExecutionQueue queue_;
};

}  // namespace kro
