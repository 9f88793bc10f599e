#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kro {

// What an in-process cleanup step removed and left.
struct StepCounts {
    std::uint64_t files_removed = 0;
    std::uint64_t bytes_removed = 0;
    std::uint64_t files_left = 0;  // in use or denied: left, and no failure
    friend bool operator==(const StepCounts&, const StepCounts&) = default;
};

// What an in-process step reports: whether it ran, why not in plain words,
// and its counts.
struct StepReport {
    bool ran = false;
    std::string reason{};
    StepCounts counts{};
};
using InProcessWork = std::function<StepReport()>;

// What became of one started command.
struct Outcome {
    bool started = false;
    int exit_status = 0;
    // Still running when its time was up; nobody waits for it any more.
    bool timed_out = false;
    // An in-process step's plain reason for not running (empty otherwise).
    std::string reason{};
    StepCounts counts{};
    // A non-zero exit_status that the action counts as success (DISM's
    // "repaired, restart needed"); run_action sets it from the table.
    bool success_status = false;

    [[nodiscard]] bool ok() const {
        return started && !timed_out && (exit_status == 0 || success_status);
    }
    static Outcome not_started() { return {false, -1}; }
    static Outcome exited(int status) { return {true, status}; }
    static Outcome expired() { return {true, -1, true}; }
    // A step that ran is a success (files left in use are none); one that
    // refused, exit status 1 with its reason.
    static Outcome of_step(StepReport report) {
        return {true, report.ran ? 0 : 1, false, std::move(report.reason), report.counts};
    }
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Called once per command with its outcome, on whatever thread saw it end
// (the detached worker that waited for it, or the calling thread when
// nothing was started). Whoever needs it on another thread posts it there.
using Completion = std::function<void(Outcome)>;

// The three ways a tweak action starts a command line. Every command runs
// hidden through the platform's command interpreter.
class CommandRunner {
  public:
    virtual ~CommandRunner() = default;

    // Starts `cmd` on a detached worker that waits for it and drains its
    // output. An empty `cmd` starts neither thread nor process and reports
    // success at once, since nothing could fail. A worker that cannot be
    // created throws to the caller.
    virtual void run_cmd(const std::string& cmd, Completion done = {}) = 0;

    // As run_cmd, without the empty test; `enable` is accepted and not used.
    virtual void run_reg_command(const std::string& command, bool enable, Completion done = {}) = 0;

    // Creates the process of `command` on the calling thread, which never
    // waits for it, with `input` as all of its standard input; then a
    // detached worker waits for it and reports its outcome. A worker or
    // process that cannot be created throws to the caller, and then nothing
    // runs and nothing is reported.
    virtual void launch_hidden(const std::string& command, const std::string& input = {},
                               Completion done = {}) = 0;

    // Runs `work`, a step of this program rather than a command line (it
    // deletes files: a runner for tests holds or records it instead), on a
    // detached worker and reports Outcome::of_step of what it returns (a
    // step that throws did not run). `what` names it, as the table does. A
    // worker that cannot be created throws to the caller.
    virtual void run_in_process(const std::string& what, InProcessWork work, Completion done) = 0;
};

}  // namespace kro
