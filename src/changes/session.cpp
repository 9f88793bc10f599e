#include "changes/session.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace kro {

Session::Session(CommandRunner& runner, Deadlines& deadlines) : queue_(runner, deadlines) {
    queue_.set_count_report([this](QueueCounts counts) {
        tell([counts](SessionListener& l) { l.counts_changed(counts); });
    });
}

Session::~Session() {
    if (last_write_.valid()) last_write_.wait();
}

template <typename Tell>
void Session::tell(const Tell& what) {
    const std::lock_guard lock(listeners_mutex_);
    // A copy: a listener may unsubscribe itself while it is told.
    const std::vector<SessionListener*> listeners = listeners_;
    for (SessionListener* l : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
        try {
            what(*l);
        } catch (...) {
            // A listener's failure is its own; the others still hear.
        }
    }
}

void Session::subscribe(SessionListener& listener) {
    const std::lock_guard lock(listeners_mutex_);
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void Session::unsubscribe(SessionListener& listener) {
    const std::lock_guard lock(listeners_mutex_);
    std::erase(listeners_, &listener);
}

void Session::keep_journal(std::shared_ptr<JournalSink> sink) {
    journal_ = std::move(sink);
}

void Session::restore(const JournalState& state) {
    changes_.restore(state.applied_changes, state.toggle_states);
}

void Session::select_change(ActionRef func, std::string_view title) {
    changes_.select_change(func, title);
}

void Session::withdraw_change(ActionRef func, std::string_view title) {
    changes_.withdraw_change(func, title);
}

void Session::switch_card(ActionRef func, const std::string& title, bool on) {
    changes_.remember(cmd_key(func, title), on);
    if (on) {
        changes_.select_change(func, title);
    } else {
        changes_.withdraw_change(func, title);
    }
}

StartedOperation Session::do_apply() {
    if (closed_) return {};
    return start(changes_.do_apply());
}

StartedOperation Session::do_undo() {
    if (closed_) return {};
    return start(changes_.do_undo());
}

StartedOperation Session::do_undo(const std::vector<std::string>& keys) {
    if (closed_) return {};
    return start(changes_.do_undo(keys));
}

StartedOperation Session::start(Transition transition) {
    const OperationTag tag{next_id_++, transition.kind};
    OperationHooks hooks;
    if (journal_) {
        // The journal says what the operation leaves before any of its
        // commands can change the system, so a crash half-way still finds
        // its changes listed for Undo.
        hooks.first_step = [sink = journal_, after = transition.after] {
            if (!sink->save(after)) throw std::runtime_error("the journal could not be written");
        };
        hooks.first_step_failed = [this](std::string reason) {
            tell([&reason](SessionListener& l) { l.journal_not_saved(reason); });
        };
    }
    // The queue tells one report at a time, so the list needs no lock.
    auto so_far = std::make_shared<std::vector<FailedChange>>();
    hooks.each_failure = [this, tag, so_far](FailedChange failed) {
        so_far->push_back(failed);
        tell([&](SessionListener& l) { l.change_failed(tag, failed, *so_far); });
    };
    hooks.report = [this, tag](std::vector<FailedChange> failures) {
        tell([&](SessionListener& l) { l.operation_ended(tag, failures); });
    };
    queue_.enqueue(transition.entries, transition.revert(), std::move(hooks));
    return {tag, std::move(transition)};
}

std::vector<DroppedChange> Session::close() {
    if (closed_) return {};
    closed_ = true;
    std::vector<DroppedChange> dropped = queue_.stop();
    changes_.take_back(dropped);
    if (journal_) {
        // Off the calling thread: the window closes without waiting for the
        // disk; the destructor does.
        auto write = [sink = journal_, last = changes_.kept_state()] {
            try {
                return sink->save_last(last);
            } catch (...) {
                return false;
            }
        };
        try {
            last_write_ = std::async(std::launch::async, write);
        } catch (const std::system_error&) {
            // No thread to spare: the last write is worth the wait.
            std::promise<bool> done;
            done.set_value(write());
            last_write_ = done.get_future();
        }
    }
    return dropped;
}

bool Session::wait_last_write() {
    return last_write_.valid() && last_write_.get();
}

}  // namespace kro
