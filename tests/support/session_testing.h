#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "changes/journal.h"
#include "changes/session.h"

namespace kro::test {

// Hands a session's reports to plain callbacks, for as long as it lives:
// the end of every operation to `report`, each failed change to
// `each_failure`. Called on whatever thread the session tells them.
class Reports final : public SessionListener {
  public:
    Reports(Session& session, OperationReport report, FailureReport each_failure = {})
        : session_(session), report_(std::move(report)), each_failure_(std::move(each_failure)) {
        session_.subscribe(*this);
    }
    ~Reports() override { session_.unsubscribe(*this); }
    Reports(const Reports&) = delete;
    Reports& operator=(const Reports&) = delete;

    void change_failed(const OperationTag&, const FailedChange& failed,
                       const std::vector<FailedChange>&) override {
        if (each_failure_) each_failure_(failed);
    }
    void operation_ended(const OperationTag&, const std::vector<FailedChange>& failures) override {
        if (report_) report_(failures);
    }

  private:
    Session& session_;
    OperationReport report_;
    FailureReport each_failure_;
};

// Everything a session told, in order, from any thread; a test waits for
// what it expects (an event, never a guessed delay) with a generous guard
// that only a broken session ever reaches.
class SessionLog final : public SessionListener {
  public:
    struct Event {
        enum Kind { failed, ended, journal_failed, counts } kind;
        OperationTag op{};
        std::vector<FailedChange> failures{};  // failed: so far; ended: all
        std::string reason{};
        QueueCounts queue{};
    };

    void change_failed(const OperationTag& op, const FailedChange&,
                       const std::vector<FailedChange>& so_far) override {
        add({Event::failed, op, so_far});
    }
    void operation_ended(const OperationTag& op,
                         const std::vector<FailedChange>& failures) override {
        add({Event::ended, op, failures});
    }
    void journal_not_saved(const std::string& reason) override {
        add({Event::journal_failed, {}, {}, reason});
    }
    void counts_changed(QueueCounts counts) override { add({Event::counts, {}, {}, {}, counts}); }

    [[nodiscard]] std::vector<Event> events() const {
        const std::lock_guard lock(mutex_);
        return events_;
    }
    // The events of one kind, in order.
    [[nodiscard]] std::vector<Event> of(Event::Kind kind) const {
        std::vector<Event> out;
        for (const Event& e : events()) {
            if (e.kind == kind) out.push_back(e);
        }
        return out;
    }
    // Waits until `done` holds for the events told so far.
    [[nodiscard]] bool wait_until(const std::function<bool(const std::vector<Event>&)>& done,
                                  std::chrono::seconds guard = std::chrono::seconds(30)) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, guard, [&] { return done(events_); });
    }
    [[nodiscard]] bool wait_for(Event::Kind kind, std::size_t count = 1) const {
        return wait_until([&](const std::vector<Event>& events) {
            std::size_t n = 0;
            for (const Event& e : events) n += e.kind == kind ? 1 : 0;
            return n >= count;
        });
    }

  private:
    void add(Event e) {
        const std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Event> events_;
};

// A journal in memory: every write in order, from any thread, and a switch
// that makes the next writes fail. A write can be held at a gate, to see
// what waits for it.
class MemoryJournal final : public JournalSink {
  public:
    bool save(const JournalState& state) override { return write(state, false); }
    bool save_last(const JournalState& state) override { return write(state, true); }

    struct Write {
        JournalState state;
        bool last = false;
    };
    [[nodiscard]] std::vector<Write> writes() const {
        const std::lock_guard lock(mutex_);
        return writes_;
    }
    void set_failing(bool failing) {
        const std::lock_guard lock(mutex_);
        failing_ = failing;
    }
    // Writes wait at the gate until it opens.
    void close_gate() {
        const std::lock_guard lock(mutex_);
        gate_open_ = false;
    }
    void open_gate() {
        const std::lock_guard lock(mutex_);
        gate_open_ = true;
        changed_.notify_all();
    }
    // Waits until a write waits at the gate (or `count` writes were made).
    [[nodiscard]] bool wait_for_waiting_write() const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return waiting_ > 0; });
    }
    [[nodiscard]] bool wait_for_writes(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return writes_.size() >= count; });
    }

  private:
    bool write(const JournalState& state, bool last) {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return gate_open_; });
        --waiting_;
        if (closed_) return true;
        closed_ = last;
        if (failing_) return false;
        writes_.push_back({state, last});
        changed_.notify_all();
        return true;
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Write> writes_;
    bool failing_ = false;
    bool gate_open_ = true;
    bool closed_ = false;
    int waiting_ = 0;
};

}  // namespace kro::test
