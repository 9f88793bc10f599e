/*
 * Runs queued change operations as a schedule and supplies a steady-clock deadline service for it.
 * Each enqueue turns its entries into merged, phase-sorted commands inside an Operation kept in a
 * shared State; pump() starts whatever the front operation allows. Every start, report and count
 * change is posted to an outbox instead of running under the mutex, and drain() later runs the
 * outbox with the lock dropped, so listeners may call the queue again. Completions come back
 * through weak pointers (on_ended, on_overdue, first_step_ended), and each one locks, updates its
 * operation, pumps and drains again.
 */
#include "changes/execution_queue.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "changes/run_action.h"

namespace kro {

// ---- deadlines on the steady clock -------------------------------------------

namespace {

class Watchdog final : public Deadlines {
  public:
    // The due time is taken before the lock, so `delay` counts from the call. The watch thread
    // starts on the first deadline, and each call notifies it so it re-reads the earliest due
    // time, which may now be this one.
    void after(std::chrono::milliseconds delay, std::function<void()> fire) override {
        const auto due = std::chrono::steady_clock::now() + delay;
        const std::lock_guard lock(mutex_);
        due_.emplace(due, std::move(fire));
        if (!started_) {
            // Detached: a deadline hours away must not hold up the exit.
            std::thread([this] { watch(); }).detach();
            started_ = true;
        }
        wake_.notify_one();
    }

  private:
    // Sleeps until the earliest due time. A notify that arrives before that time (a new deadline,
    // or a spurious wake) restarts the loop, so an earlier entry is picked up. A notify that comes
    // just as the time passes still fires.
    [[noreturn]] void watch() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (due_.empty()) {
                wake_.wait(lock);
                continue;
            }
            const auto first = due_.begin();
            if (wake_.wait_until(lock, first->first) == std::cv_status::no_timeout &&
                std::chrono::steady_clock::now() < first->first) {
                continue;
            }
            // The callback is moved out and erased before the lock is dropped, so each entry fires
            // once and after() may add entries while it runs.
            std::function<void()> fire = std::move(first->second);
            due_.erase(first);
            lock.unlock();
            try {
                fire();
            } catch (...) {
                // A deadline's owner must not take the watchdog down.
            }
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    // Ordered by due time, and equal times keep their insertion order, so begin() is always the
    // next entry to fire.
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> due_;
    bool started_ = false;
};

}  // namespace

Deadlines& system_deadlines() {
    // Never destroyed: its thread may still run while statics are torn down.
    static auto* const watchdog = new Watchdog;
    return *watchdog;
}

// ---- the queue ---------------------------------------------------------------

namespace {

enum class Status { waiting, running, ended };

// One runner invocation, shared by every entry that names the same action with the same effective
// flag.
struct Command {
    const TweakAction* action;
    bool flag;
    std::vector<std::size_t> entries;  // indices into the operation's entries
    Status status = Status::waiting;
    std::chrono::milliseconds overdue_for{0};  // past its deadline by then; 0: not overdue
};

struct Operation {
    std::uint64_t id = 0;
    std::vector<ChangeEntry> entries;
    bool revert = false;
    OperationHooks hooks;
    std::vector<Command> commands;  // in phase order, then first-entry order
    std::size_t next = 0;           // the first command not yet started
    // Commands started and not yet ended. The operation's next phase, and every later operation,
    // waits for this to reach zero.
    std::size_t running = 0;
    bool first_step_due = false;  // a first step that has not been started
    bool first_step_running = false;
    bool held = false;  // a failed guard waits for answer_guard()
    // Pairs of entry index and failure, sorted by index when the operation ends, so reports follow
    // entry order whichever command ended first.
    std::vector<std::pair<std::size_t, FailedChange>> failures;
};

std::chrono::milliseconds timeout_of(Phase phase) {
    // Repairs get REPAIR_TIMEOUT (two hours); every other phase gets COMMAND_TIMEOUT (ten
    // minutes).
    return phase == Phase::repair ? REPAIR_TIMEOUT : COMMAND_TIMEOUT;
}

// The commands of one operation: one per action, in phase order; within a
// phase in the order of the first entry that names the action.
std::vector<Command> commands_of(const std::vector<ChangeEntry>& entries, bool revert) {
    std::vector<Command> commands;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ChangeEntry& e = entries[i];
        if (e.func == nullptr) continue;
        // Undo calls each action with the opposite of its recorded param; an entry applied with
        // true is reverted with false.
        const bool flag = revert ? !e.param : e.param;
        // An entry for which invocation() yields nothing gets no command, so it is never counted
        // and never fails.
        if (!invocation(*e.func, flag)) continue;
        // A second entry with the same action and flag joins the existing command. For example,
        // entries 0 and 3 naming one action give one command with entries {0, 3}, placed where
        // entry 0 put it.
        const auto same = std::find_if(commands.begin(), commands.end(), [&](const Command& c) {
            return c.action == e.func && c.flag == flag;
        });
        if (same != commands.end()) {
            same->entries.push_back(i);
        } else {
            commands.push_back(Command{e.func, flag, {i}});
        }
    }
    // A phase run one at a time keeps the table's order: the repairs mend
    // what the next one needs, whatever order they were chosen in.
    std::stable_sort(commands.begin(), commands.end(), [](const Command& a, const Command& b) {
        if (a.action->phase != b.action->phase) return a.action->phase < b.action->phase;
        // Inside a concurrent phase, commands compare equal, so stable_sort leaves them in
        // first-entry order. Inside a serial phase, they are ordered by the address of their
        // action.
        return !concurrent(a.action->phase) && std::less<>()(a.action, b.action);
    });
    return commands;
}

}  // namespace

// Held by shared_ptr, so worker threads and outbox tasks keep it alive while they run. Runner and
// deadline callbacks hold only weak pointers and do nothing once it is gone.
struct ExecutionQueue::State : std::enable_shared_from_this<State> {
    State(CommandRunner& r, Deadlines& d) : runner(&r), deadlines(&d) {}

    CommandRunner* runner;
    Deadlines* deadlines;

    mutable std::mutex mutex;
    std::condition_variable drained;
    std::deque<Operation> operations;  // the first is the one that runs
    std::uint64_t next_id = 1;
    bool stopped = false;
    // Set by the destructor: post() then drops every task, so no report reaches a listener
    // afterwards.
    bool silenced = false;
    CountReport count_report;
    // The counts last posted. Empty makes the next tell_counts() report even unchanged counts.
    std::optional<QueueCounts> last_counts;

    // Work to do outside the lock, in order, by one thread at a time.
    std::deque<std::function<void()>> outbox;
    bool draining = false;
    // Names the draining thread, so a destructor called from inside an outbox task does not wait
    // on itself.
    std::thread::id drainer;

    using Lock = std::unique_lock<std::mutex>;

    // ---- under the lock ----

    Operation* find(std::uint64_t id) {
        for (Operation& op : operations) {
            if (op.id == id) return &op;
        }
        return nullptr;
    }

    // Covers every operation still kept, including those a stop() left only for their running
    // commands. Only the first overdue running command, in queue order, is named.
    QueueCounts count() const {
        QueueCounts c;
        for (const Operation& op : operations) {
            for (const Command& cmd : op.commands) {
                if (cmd.status == Status::running) {
                    ++c.running;
                    if (!c.overdue && cmd.overdue_for.count() > 0)
                        c.overdue = OverdueCommand{cmd.action->name, cmd.overdue_for};
                }
                if (cmd.status == Status::waiting) ++c.waiting;
            }
        }
        return c;
    }

    void post(std::function<void()> task) {
        if (!silenced) outbox.push_back(std::move(task));
    }

    void tell_counts() {
        const QueueCounts now = count();
        // Reports only on change, so a pump that starts nothing posts nothing.
        if (last_counts == now) return;
        last_counts = now;
        if (count_report) post([report = count_report, now] { report(now); });
    }

    // Starts whatever may start now and retires finished operations.
    void pump() {
        // Only the front operation may start anything. Each pass does one of three things: starts
        // work and breaks, breaks because the front is busy or held, or retires a finished front
        // and looks at the next. An operation with no commands and no first step therefore ends at
        // once.
        while (!stopped && !operations.empty()) {
            Operation& op = operations.front();
            if (op.first_step_due) {
                op.first_step_due = false;
                op.first_step_running = true;
                // The first step blocks every command of its operation until first_step_ended()
                // clears first_step_running.
                post([self = shared_from_this(), id = op.id, step = op.hooks.first_step] {
                    self->run_first_step(id, step);
                });
                break;
            }
            if (op.first_step_running || op.running > 0 || op.held) break;
            if (op.next < op.commands.size()) {
                const Phase phase = op.commands[op.next].action->phase;
                // A concurrent phase starts all its commands together; for example, three settings
                // commands start in one pass. A serial phase starts one command, and the next
                // waits until running drops to zero again.
                do {
                    start(op, op.next++);
                } while (concurrent(phase) && op.next < op.commands.size() &&
                         op.commands[op.next].action->phase == phase);
                break;
            }
            // Reached only with nothing running, held or waiting, so every command of the
            // operation has ended.
            finish_operation(op);
            operations.pop_front();
        }
        tell_counts();
    }

    void start(Operation& op, std::size_t index) {
        Command& cmd = op.commands[index];
        cmd.status = Status::running;
        ++op.running;
        // Marked running under the lock, so counts and the next pump see it at once. The runner
        // itself is called later, from drain(), without the lock.
        post([self = shared_from_this(), id = op.id, index, action = cmd.action, flag = cmd.flag] {
            self->launch(id, index, *action, flag);
        });
    }

    void finish_operation(Operation& op) {
        // Without a report hook, nothing is sorted or posted.
        if (!op.hooks.report) return;
        // Failures recorded for entries 4 and then 1 are reported as 1, 4.
        std::sort(op.failures.begin(), op.failures.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<FailedChange> failures;
        failures.reserve(op.failures.size());
        for (auto& [index, failed] : op.failures) failures.push_back(std::move(failed));
        post([report = std::move(op.hooks.report), failures = std::move(failures)]() mutable {
            report(std::move(failures));
        });
    }

    void ended(std::uint64_t id, std::size_t index, Outcome outcome) {
        Operation* op = find(id);
        if (op == nullptr) return;
        Command& cmd = op->commands[index];
        // A report for an operation that is gone, or for a command no longer running, changes
        // nothing, so each command's end counts at most once.
        if (cmd.status != Status::running) return;
        cmd.status = Status::ended;
        --op->running;
        if (!outcome.ok()) {
            // A failed command fails each entry it serves; one command shared by entries 2 and 5
            // records two failures.
            for (const std::size_t e : cmd.entries) {
                FailedChange failed{op->entries[e], outcome};
                op->failures.emplace_back(e, failed);
                if (op->hooks.each_failure) {
                    post([tell = op->hooks.each_failure, failed]() mutable {
                        tell(std::move(failed));
                    });
                }
            }
        }
        // Asked, a failed guard holds whatever of its operation still waits.
        if (!outcome.ok() && cmd.action->phase == Phase::guard && op->hooks.guard_failed &&
            !stopped && op->next < op->commands.size()) {
            // Held makes pump() stop at this operation until answer_guard() clears it. The
            // question is asked only while more of the operation waits and the queue is not
            // stopped.
            op->held = true;
            GuardFailure failure;
            for (const std::size_t e : cmd.entries) failure.entries.push_back(op->entries[e]);
            failure.outcome = outcome;
            post([tell = op->hooks.guard_failed, failure = std::move(failure)]() mutable {
                tell(std::move(failure));
            });
        }
        // A stopped queue keeps the operation only to count what still runs.
        if (stopped && op->running == 0)
            std::erase_if(operations, [&](const Operation& o) { return o.id == id; });
        // With the queue stopped, pump starts nothing but still reports the new counts.
        pump();
    }

    // ---- outside the lock ----

    void drain(Lock& lock) {
        // A nested call (a task calling the queue on the same thread, or another thread) returns
        // at once. The draining thread picks up whatever that call added, so tasks run one at a
        // time, in posting order.
        if (draining) return;
        draining = true;
        drainer = std::this_thread::get_id();
        while (!outbox.empty()) {
            std::function<void()> task = std::move(outbox.front());
            outbox.pop_front();
            // Unlocked while the task runs, so it may call the queue or block without holding
            // other threads off.
            lock.unlock();
            try {
                task();
            } catch (...) {
                // A listener's failure is its own; the queue goes on.
            }
            lock.lock();
        }
        draining = false;
        drainer = {};
        // Wakes a destructor waiting for the draining thread to finish.
        drained.notify_all();
    }

    // Marks the command overdue by `by` when it still runs, and asks to be
    // told again a reminder later.
    void watch(std::uint64_t id, std::size_t index, std::chrono::milliseconds after) {
        // Holds only a weak pointer, because a deadline can fire long after the queue is
        // destroyed. `by` equals the delay, so the first overdue mark is the phase timeout, such
        // as ten minutes for a settings command.
        const std::weak_ptr<State> weak = weak_from_this();
        try {
            deadlines->after(after, [weak, id, index, by = after] {
                if (const auto self = weak.lock()) self->on_overdue(id, index, by);
            });
        } catch (...) {
            // Without a watchdog the command is still waited for; it only
            // is never shown overdue.
        }
    }

    void on_overdue(std::uint64_t id, std::size_t index, std::chrono::milliseconds since_start) {
        Lock lock(mutex);
        Operation* op = find(id);
        // Sets the running time and arms the next reminder only while the command still runs, so
        // the chain stops once it ends. Each reminder adds OVERDUE_REMINDER: a repair shows 2 h,
        // then 2 h 10 min, then 2 h 20 min.
        if (op != nullptr && op->commands[index].status == Status::running) {
            op->commands[index].overdue_for = since_start;
            tell_counts();
            // The next deadline is requested from the outbox, outside the lock, like every other
            // outside call.
            post([self = shared_from_this(), id, index, since_start] {
                const std::weak_ptr<State> weak = self;
                try {
                    self->deadlines->after(OVERDUE_REMINDER, [weak, id, index, since_start] {
                        if (const auto again = weak.lock())
                            again->on_overdue(id, index, since_start + OVERDUE_REMINDER);
                    });
                } catch (...) {
                    // The running time is then shown as it was last told.
                }
            });
        }
        drain(lock);
    }

    void launch(std::uint64_t id, std::size_t index, const TweakAction& action, bool flag) {
        const std::weak_ptr<State> weak = weak_from_this();
        const auto report = [weak, id, index](Outcome outcome) {
            if (const auto self = weak.lock()) self->on_ended(id, index, outcome);
        };
        // Armed before the runner is called, so a command the runner never reports on is still
        // shown overdue.
        watch(id, index, timeout_of(action.phase));
        try {
            run_action(action, flag, *runner, report);
        } catch (...) {
            // A runner that throws counts as a command that did not start, and its entries fail
            // through on_ended. A second report after one already made is ignored by ended().
            report(Outcome::not_started());
        }
    }

    void on_ended(std::uint64_t id, std::size_t index, Outcome outcome) {
        Lock lock(mutex);
        ended(id, index, outcome);
        drain(lock);
    }

    void run_first_step(std::uint64_t id, const std::function<void()>& step) {
        // The thread keeps the State alive until the step ends, so first_step_ended always runs.
        const std::shared_ptr<State> self = shared_from_this();
        try {
            std::thread([self, id, step] {
                std::optional<std::string> failure;
                try {
                    step();
                } catch (const std::exception& e) {
                    failure = e.what();
                } catch (...) {
                    // A non-standard exception is reported with empty text.
                    failure = std::string();
                }
                self->first_step_ended(id, std::move(failure));
            }).detach();
        } catch (const std::exception& e) {
            // If no thread can be made, the failure is reported here and the operation goes on
            // without its first step.
            first_step_ended(id, std::string(e.what()));
        }
    }

    void first_step_ended(std::uint64_t id, std::optional<std::string> failure) {
        Lock lock(mutex);
        // An operation a stop() removed meanwhile is not found; pump then has nothing to start.
        if (Operation* op = find(id)) {
            op->first_step_running = false;
            if (failure && op->hooks.first_step_failed) {
                post([tell = op->hooks.first_step_failed, text = std::move(*failure)]() mutable {
                    tell(std::move(text));
                });
            }
        }
        pump();
        drain(lock);
    }
};

ExecutionQueue::ExecutionQueue(CommandRunner& runner, Deadlines& deadlines)
    : state_(std::make_shared<State>(runner, deadlines)) {}

ExecutionQueue::~ExecutionQueue() {
    (void)stop();
    State::Lock lock(state_->mutex);
    // Cleared under the lock, so tasks already posted are discarded, later events post nothing,
    // and the hooks of still-running operations are released.
    state_->silenced = true;
    state_->count_report = nullptr;
    state_->outbox.clear();
    for (Operation& op : state_->operations) op.hooks = {};
    // A worker may be handing a command to the runner this very moment;
    // the runner must not be left to it half-way.
    state_->drained.wait(
        lock, [&] { return !state_->draining || state_->drainer == std::this_thread::get_id(); });
}

void ExecutionQueue::enqueue(const std::vector<ChangeEntry>& entries, bool revert,
                             OperationHooks hooks) {
    State::Lock lock(state_->mutex);
    // A stopped queue takes nothing: the entries are neither run nor handed back.
    if (state_->stopped) return;
    Operation op;
    op.id = state_->next_id++;
    // Copied, because the commands keep indices into these entries.
    op.entries = entries;
    op.revert = revert;
    op.first_step_due = static_cast<bool>(hooks.first_step);
    op.hooks = std::move(hooks);
    op.commands = commands_of(op.entries, revert);
    state_->operations.push_back(std::move(op));
    state_->pump();
    state_->drain(lock);
}

void ExecutionQueue::set_count_report(CountReport report) {
    State::Lock lock(state_->mutex);
    state_->count_report = std::move(report);
    // Reset, so the new listener hears the current counts even if they are unchanged.
    state_->last_counts.reset();
    state_->tell_counts();
    state_->drain(lock);
}

QueueCounts ExecutionQueue::counts() const {
    const std::lock_guard lock(state_->mutex);
    return state_->count();
}

std::vector<DroppedChange> ExecutionQueue::stop() {
    State::Lock lock(state_->mutex);
    std::vector<DroppedChange> dropped;
    state_->stopped = true;
    for (Operation& op : state_->operations) {
        // Within an operation the commands are in phase order; the entries
        // go back in the order they were queued.
        std::vector<std::size_t> never_started;
        for (Command& cmd : op.commands) {
            // Running commands are left alone; only waiting ones are ended and their entries
            // returned.
            if (cmd.status != Status::waiting) continue;
            cmd.status = Status::ended;
            never_started.insert(never_started.end(), cmd.entries.begin(), cmd.entries.end());
        }
        // Sorted so entries come out in queued order; a repair for entry 1 and a setting for entry
        // 3 give 1, 3 even though the repair would have run later.
        std::sort(never_started.begin(), never_started.end());
        for (const std::size_t e : never_started) dropped.push_back({op.entries[e], op.revert});
        // Cut short: its end is never reported.
        op.hooks.report = nullptr;
    }
    // Operations with nothing running go at once, including one whose first step still runs. The
    // rest stay until ended() sees their last command end.
    std::erase_if(state_->operations, [](const Operation& op) { return op.running == 0; });
    state_->tell_counts();
    state_->drain(lock);
    return dropped;
}

bool ExecutionQueue::stopped() const {
    const std::lock_guard lock(state_->mutex);
    return state_->stopped;
}

std::vector<DroppedChange> ExecutionQueue::answer_guard(GuardAnswer answer) {
    State::Lock lock(state_->mutex);
    std::vector<DroppedChange> dropped;
    // Answers the first held operation in queue order.
    const auto held = std::find_if(state_->operations.begin(), state_->operations.end(),
                                   [](const Operation& op) { return op.held; });
    if (held == state_->operations.end()) return dropped;
    Operation& op = *held;
    op.held = false;
    if (answer == GuardAnswer::drop_rest) {
        std::vector<std::size_t> never_started;
        for (Command& cmd : op.commands) {
            if (cmd.status != Status::waiting) continue;
            cmd.status = Status::ended;
            never_started.insert(never_started.end(), cmd.entries.begin(), cmd.entries.end());
        }
        // Moving next past the end lets pump() retire the operation once its running commands end,
        // reporting failures as usual.
        op.next = op.commands.size();
        std::sort(never_started.begin(), never_started.end());
        for (const std::size_t e : never_started) dropped.push_back({op.entries[e], op.revert});
    }
    // With go_on, only held is cleared, and pump then starts the next phase.
    state_->pump();
    state_->drain(lock);
    return dropped;
}

bool ExecutionQueue::guard_question_open() const {
    const std::lock_guard lock(state_->mutex);
    return std::any_of(state_->operations.begin(), state_->operations.end(),
                       [](const Operation& op) { return op.held; });
}

}  // namespace kro
