#pragma once

#include <string>

#include "changes/command_runner.h"

namespace kro {

// The runner that really starts processes, hidden, through the platform's
// command interpreter. It keeps no state: started workers and processes are
// neither recorded nor limited nor cancelled, and none of them keeps the
// program alive at exit.
class ProcessRunner final : public CommandRunner {
  public:
    ProcessRunner() = default;
    // Runs everything through `interpreter` instead of the system's own; only
    // useful to provoke a failed start.
    explicit ProcessRunner(std::string interpreter) : interpreter_(std::move(interpreter)) {}

    // One detached worker per command waits for it, drains and drops its
    // output and reports Outcome::exited(status), or Outcome::not_started()
    // when the process could not be created. A worker that cannot be created
    // throws std::system_error here.
    void run_cmd(const std::string& cmd, Completion done = {}) override;
    void run_reg_command(const std::string& command, bool enable, Completion done = {}) override;

    // The worker is created first and the process second, so either failure
    // (std::system_error) leaves nothing behind. The process's output goes to
    // the null device; the worker reports Outcome::exited(status).
    void run_in_process(const std::string& what, InProcessWork work, Completion done) override;
    void launch_hidden(const std::string& command, const std::string& input = {},
                       Completion done = {}) override;

  private:
    void start_worker(const std::string& command, Completion done) const;

    std::string interpreter_;
};

}  // namespace kro
