#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "changes/command_runner.h"

namespace kro::test {

// A runner that starts nothing and holds every command until the test ends
// it, safe from any thread: commands may start on the queue's threads (after
// a journal write) while the test waits for them. An empty run_cmd succeeds
// at once, as with the real runner.
class HoldingRunner final : public CommandRunner {
  public:
    void run_cmd(const std::string& cmd, Completion done) override {
        if (cmd.empty()) {
            if (done) done(Outcome::exited(0));
            return;
        }
        hold(cmd, std::move(done));
    }
    void run_reg_command(const std::string& command, bool, Completion done) override {
        hold(command, std::move(done));
    }
    void launch_hidden(const std::string& command, const std::string&, Completion done) override {
        hold(command, std::move(done));
    }
    // A step is held under its name and never run: ending it reports what
    // the test says.
    void run_in_process(const std::string& what, InProcessWork, Completion done) override {
        hold(what, std::move(done));
    }

    // Every command started so far, in order.
    [[nodiscard]] std::vector<std::string> started() const {
        const std::lock_guard lock(mutex_);
        return started_;
    }
    // Waits until `count` commands have started; false if they never do.
    [[nodiscard]] bool wait_started(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return started_.size() >= count; });
    }
    // Ends the held command `cmd` with `outcome`, on the calling thread.
    void end(const std::string& cmd, Outcome outcome = Outcome::exited(0)) {
        Completion done;
        {
            const std::lock_guard lock(mutex_);
            auto it = held_.begin();
            while (it != held_.end() && it->first != cmd) ++it;
            if (it == held_.end()) throw std::logic_error("not held: " + cmd);
            done = std::move(it->second);
            held_.erase(it);
        }
        if (done) done(outcome);
    }
    [[nodiscard]] std::size_t held() const {
        const std::lock_guard lock(mutex_);
        return held_.size();
    }

  private:
    void hold(const std::string& cmd, Completion done) {
        const std::lock_guard lock(mutex_);
        started_.push_back(cmd);
        held_.emplace_back(cmd, std::move(done));
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> started_;
    std::vector<std::pair<std::string, Completion>> held_;
};

}  // namespace kro::test
