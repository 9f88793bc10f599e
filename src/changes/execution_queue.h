#pragma once

// The execution queue: how the commands of apply-all and undo-all reach the
// system. No command is started by the change set itself; it hands each
// operation to the queue, which runs it as a schedule:
//
// - Operations run one at a time, in the order they were queued. No command
//   of a later operation starts before every command of the earlier ones has
//   ended (or timed out).
// - Within an operation, an action starts at most once per direction: the
//   entries that name the same action (two cards, or an entry applied twice)
//   share one command, and a failure of that command is reported for each of
//   them.
// - The commands of an operation run in phases, each phase starting once the
//   one before it has ended: the guard (the restore point) alone, then the
//   settings together, then the cleanup together, then the repairs one after
//   another. Within a phase, commands start in the order of their first entry.
// - A command that has not ended after REPAIR_TIMEOUT (repairs) or
//   COMMAND_TIMEOUT (the others) is overdue: the counts name it and how long
//   it has run (updated every OVERDUE_REMINDER), and it still holds the gate.
//   Nothing of a later phase or a later operation starts until its process
//   really ends, however long that takes; only the commands of its own
//   phase that were started with it go on. Its outcome is the one it ends
//   with.
// - A guard (the restore point) that fails holds its operation when the
//   operation asks (OperationHooks::guard_failed): nothing more of it starts
//   until answer_guard() says whether to go on or to drop the rest.
// - An operation may carry a first step, run on a thread of its own before
//   any command of the operation starts (the journal is written there). Its
//   failure is reported and the operation goes on.
// - stop() lets nothing more start and hands back the entries whose commands
//   never started; what is running goes on, watched only by its worker.
//
// Every method may be called from any thread. Every report (failures, the
// end of an operation, the counts, a failed first step) arrives on whatever
// thread saw the event, never while the queue holds its lock, and the reports
// of one queue arrive one at a time, in the order of the events. A listener
// may call the queue again. The calling thread never waits for a command:
// enqueue() at most starts the first phase's processes, as the runner does.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "changes/change_entry.h"
#include "changes/command_runner.h"

namespace kro {

inline constexpr std::chrono::milliseconds COMMAND_TIMEOUT = std::chrono::minutes(10);
inline constexpr std::chrono::milliseconds REPAIR_TIMEOUT = std::chrono::hours(2);
// How often an overdue command's running time is told again.
inline constexpr std::chrono::milliseconds OVERDUE_REMINDER = std::chrono::minutes(10);

// Where the queue's deadlines come from. The program uses the steady clock's
// (system_deadlines); tests inject one whose time they move themselves.
class Deadlines {
  public:
    virtual ~Deadlines() = default;
    // Calls `fire` once, `delay` from now, on a thread of the implementation's
    // choosing (never from inside this call). There is no cancelling: `fire`
    // must find out itself whether it still matters.
    virtual void after(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
};

// Deadlines on the steady clock: one watchdog thread for the whole program,
// made on first use, that never keeps the program alive.
[[nodiscard]] Deadlines& system_deadlines();

// A command still running past its deadline: which action, and for how long
// (to the last reminder).
struct OverdueCommand {
    std::string_view action;  // the tweak table's name, e.g. "run_dism_repair"
    std::chrono::milliseconds running_for{0};
    friend bool operator==(const OverdueCommand&, const OverdueCommand&) = default;
};

// Commands not yet ended: started and still running (overdue ones too), or
// waiting their turn.
struct QueueCounts {
    std::size_t running = 0;
    std::size_t waiting = 0;
    // The first running command past its deadline, if any.
    std::optional<OverdueCommand> overdue{};
    [[nodiscard]] std::size_t total() const { return running + waiting; }
    friend bool operator==(const QueueCounts&, const QueueCounts&) = default;
};
using CountReport = std::function<void(QueueCounts)>;

// A change whose command was still waiting when the queue stopped: it was
// never started. `revert` tells whether it belonged to an undo-all.
struct DroppedChange {
    ChangeEntry entry;
    bool revert = false;
    friend bool operator==(const DroppedChange&, const DroppedChange&) = default;
};

// A guard that failed: its entries, and the outcome, whose reason says why
// when the guard could tell (empty otherwise).
struct GuardFailure {
    std::vector<ChangeEntry> entries;
    Outcome outcome;
};

// What one queued operation brings along. Every member is optional.
struct OperationHooks {
    // Runs on a thread of its own before any command of the operation
    // starts. Throwing is its failure: it is reported to `first_step_failed`
    // (with the exception's text) and the commands run all the same.
    std::function<void()> first_step{};
    std::function<void(std::string)> first_step_failed{};
    // Each failed change as soon as its command has ended badly (or could not
    // start, or timed out).
    FailureReport each_failure{};
    // Once every command of the operation has ended or timed out: all its
    // failed changes, in the operation's order. Not called for an operation
    // that stop() cut short.
    OperationReport report{};
    // When set, a guard that fails (or cannot start) while more of the
    // operation waits holds the operation: nothing more of it starts until
    // answer_guard(). Unset, the operation goes on at once.
    std::function<void(GuardFailure)> guard_failed{};
};

// The answer to a failed guard.
enum class GuardAnswer {
    go_on,     // start the rest of the operation all the same
    drop_rest  // start nothing more of it: its waiting changes are not applied
};

class ExecutionQueue {
  public:
    // `runner` and `deadlines` must outlive every command the queue starts:
    // the program's runner and system_deadlines() live as long as the process.
    explicit ExecutionQueue(CommandRunner& runner, Deadlines& deadlines = system_deadlines());
    // Stops the queue (as stop()) and silences every report. Waits only
    // while another thread is handing a command to the runner.
    ~ExecutionQueue();
    ExecutionQueue(const ExecutionQueue&) = delete;
    ExecutionQueue& operator=(const ExecutionQueue&) = delete;

    // Queues one operation: every entry's action is called with its `param`,
    // or with its negation when `revert`, in the entries' order. Entries
    // without a command (no action, or nothing on this side) succeed at once
    // and are not counted. A command that cannot be started is a failure of
    // its entries like any other; nothing here throws for it.
    void enqueue(const std::vector<ChangeEntry>& entries, bool revert, OperationHooks hooks = {});

    // Hears the counts whenever they change (and once at once, when set).
    void set_count_report(CountReport report);
    [[nodiscard]] QueueCounts counts() const;

    // Nothing more starts, now or later; commands already running go on.
    // Returns the changes whose commands never started, in queue order (an
    // operation whose first step had not ended yet loses all of them).
    std::vector<DroppedChange> stop();
    [[nodiscard]] bool stopped() const;

    // Answers the question of a held operation (see guard_failed). With
    // drop_rest, returns the changes that will not start, in the
    // operation's order, like stop(); the operation then ends and reports as
    // usual, and later operations go on. Empty, and nothing happens, when no
    // operation is held.
    std::vector<DroppedChange> answer_guard(GuardAnswer answer);
    // Whether an operation waits for that answer.
    [[nodiscard]] bool guard_question_open() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

}  // namespace kro
