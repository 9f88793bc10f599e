#include "change_set.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "run_action.h"

namespace kro {

std::string cmd_key(ActionRef func, std::string_view title) {
    return func != nullptr ? std::string(func->name) : std::string(title);
}

std::string ChangeEntry::cmd_key() const {
    return kro::cmd_key(func, desc);
}

namespace {

// Collects the outcomes of one operation's commands, which end on worker
// threads in any order, and reports once the last has ended. An operation
// that stopped early is abandoned and reports nothing.
class OperationTracker {
  public:
    OperationTracker(std::size_t expected, OperationReport report, FailureReport each_failure)
        : remaining_(expected),
          report_(std::move(report)),
          each_failure_(std::move(each_failure)) {}

    // Every command has been started: failures known so far are told now,
    // later ones as they come.
    void arm() {
        std::unique_lock lock(mutex_);
        armed_ = true;
        std::vector<FailedChange> early;
        for (const auto& [index, failed] : failures_) early.push_back(failed);
        const FailureReport tell = each_failure_;
        lock.unlock();
        if (tell) {
            for (FailedChange& f : early) tell(std::move(f));
        }
        lock.lock();
        finish_if_done(lock);
    }

    void abandon() {
        std::lock_guard lock(mutex_);
        report_ = nullptr;
        each_failure_ = nullptr;
    }

    void record(std::size_t index, const ChangeEntry& entry, Outcome outcome) {
        std::unique_lock lock(mutex_);
        if (!outcome.ok()) failures_.emplace_back(index, FailedChange{entry, outcome});
        --remaining_;
        if (!outcome.ok() && armed_ && each_failure_) {
            const FailureReport tell = each_failure_;
            lock.unlock();
            tell(FailedChange{entry, outcome});
            lock.lock();
        }
        finish_if_done(lock);
    }

  private:
    void finish_if_done(std::unique_lock<std::mutex>& lock) {
        if (!armed_ || remaining_ != 0 || !report_) return;
        OperationReport report = std::move(report_);
        report_ = nullptr;
        // Commands end in any order; report the failures in operation order.
        std::sort(failures_.begin(), failures_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<FailedChange> failures;
        failures.reserve(failures_.size());
        for (auto& [index, failed] : failures_) failures.push_back(std::move(failed));
        failures_.clear();
        lock.unlock();
        report(std::move(failures));
    }

    std::mutex mutex_;
    std::size_t remaining_;
    bool armed_ = false;
    OperationReport report_;
    FailureReport each_failure_;
    std::vector<std::pair<std::size_t, FailedChange>> failures_;
};

}  // namespace

bool ChangeSet::has_pending(const std::string& key) const {
    return std::any_of(pending_changes_.begin(), pending_changes_.end(),
                       [&](const ChangeEntry& e) { return e.cmd_key() == key; });
}

void ChangeSet::select_change(ActionRef func, std::string_view title) {
    if (!has_pending(cmd_key(func, title)))
        pending_changes_.push_back({func, true, std::string(title)});
}

void ChangeSet::withdraw_change(ActionRef func, std::string_view title) {
    const std::string key = cmd_key(func, title);
    std::erase_if(pending_changes_, [&](const ChangeEntry& e) { return e.cmd_key() == key; });
}

bool ChangeSet::remembered_state(const std::string& key) const {
    const auto it = toggle_states_.find(key);
    return it != toggle_states_.end() && it->second;
}

void ChangeSet::restore(std::vector<ChangeEntry> applied, ToggleStates states) {
    pending_changes_.clear();
    applied_changes_ = std::move(applied);
    toggle_states_ = std::move(states);
}

void ChangeSet::run_all(const std::vector<ChangeEntry>& entries, bool negate,
                        OperationReport report, FailureReport each_failure) {
    auto tracker = std::make_shared<OperationTracker>(entries.size(), std::move(report),
                                                      std::move(each_failure));
    try {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ChangeEntry& entry = entries[i];
            const Completion done = [tracker, i, entry](Outcome o) {
                tracker->record(i, entry, o);
            };
            if (entry.func == nullptr) {
                done(Outcome::exited(0));
                continue;
            }
            run_action(*entry.func, negate ? !entry.param : entry.param, *runner_, done);
        }
    } catch (...) {
        tracker->abandon();
        throw;
    }
    tracker->arm();
}

void ChangeSet::do_apply(OperationReport report, FailureReport each_failure) {
    run_all(pending_changes_, false, std::move(report), std::move(each_failure));
    applied_changes_.insert(applied_changes_.end(), pending_changes_.begin(),
                            pending_changes_.end());
    pending_changes_.clear();
}

void ChangeSet::do_undo(OperationReport report, FailureReport each_failure) {
    run_all(applied_changes_, true, std::move(report), std::move(each_failure));
    for (const ChangeEntry& entry : applied_changes_) {
        const std::string key = entry.cmd_key();
        // A change still pending will be applied by the next apply-all, so its card stays on.
        if (!has_pending(key)) toggle_states_[key] = false;
    }
    applied_changes_.clear();
}

}  // namespace kro
