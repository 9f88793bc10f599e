#pragma once

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "changes/command_runner.h"

namespace kro::test {

// A runner that starts nothing: it records every call and, unless told to
// hold them, reports each command's outcome at once (an empty run_cmd
// success, as the real runner does). Commands named in `fail_to_start` throw
// like a worker or process that cannot be created; commands mapped in
// `exit_status` report that status. An in-process step is recorded under
// what it does and never run: its outcome is what `step_report` gives.
class RecordingRunner : public CommandRunner {
  public:
    struct Call {
        std::string op;  // "run_cmd", "run_reg_command", "launch_hidden" or "run_in_process"
        std::string command;
        bool enable = true;
        std::string input{};  // what a launch gets on its standard input
        bool operator==(const Call&) const = default;
    };

    std::vector<Call> calls;
    std::set<std::string> fail_to_start;
    std::function<int(const std::string&)> exit_status = [](const std::string&) { return 0; };
    std::function<StepReport(const std::string&)> step_report = [](const std::string&) {
        return StepReport{true, {}, {}};
    };
    bool hold = false;  // keep completions for release_all() instead of reporting at once
    std::vector<std::pair<Completion, Outcome>> held;

    void run_cmd(const std::string& cmd, Completion done) override {
        if (cmd.empty()) {
            if (done) done(Outcome::exited(0));
            return;
        }
        start({"run_cmd", cmd}, std::move(done));
    }
    void run_reg_command(const std::string& command, bool enable, Completion done) override {
        start({"run_reg_command", command, enable}, std::move(done));
    }
    void launch_hidden(const std::string& command, const std::string& input,
                       Completion done) override {
        start({"launch_hidden", command, true, input}, std::move(done));
    }
    void run_in_process(const std::string& what, InProcessWork work, Completion done) override {
        if (!work) throw std::logic_error("an in-process step without work: " + what);
        start({"run_in_process", what}, std::move(done), Outcome::of_step(step_report(what)));
    }

    // Reports the held completion at `index` alone.
    void release(std::size_t index) {
        auto [done, outcome] = std::move(held.at(index));
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
        if (done) done(outcome);
    }

    void release_all() {
        auto pending = std::move(held);
        held.clear();
        for (auto& [done, outcome] : pending) {
            if (done) done(outcome);
        }
    }

    // Releases what is held, and what that lets start, until nothing is left.
    void release_until_idle() {
        while (!held.empty()) release_all();
    }

    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.command);
        return out;
    }

  private:
    void start(Call call, Completion done, std::optional<Outcome> given = std::nullopt) {
        if (fail_to_start.count(call.command) != 0)
            throw std::runtime_error("cannot start: " + call.command);
        const Outcome outcome = given ? *given : Outcome::exited(exit_status(call.command));
        calls.push_back(std::move(call));
        if (hold) {
            held.emplace_back(std::move(done), outcome);
        } else if (done) {
            done(outcome);
        }
    }
};

}  // namespace kro::test
