#include "process_runner.h"

#include <thread>
#include <utility>

#include "process.h"

namespace kro {

void ProcessRunner::run_cmd(const std::string& cmd, Completion done) {
    if (cmd.empty()) return;
    start_worker(cmd, std::move(done));
}

void ProcessRunner::run_reg_command(const std::string& command, [[maybe_unused]] bool enable,
                                    Completion done) {
    start_worker(command, std::move(done));
}

void ProcessRunner::launch_hidden(const std::string& command) {
    platform::launch_detached(command, interpreter_);
}

void ProcessRunner::start_worker(const std::string& command, Completion done) const {
    // The worker owns copies of everything it touches, so it may outlive this
    // runner and its caller. Nothing thrown inside it may leave the thread.
    std::thread worker([command, interpreter = interpreter_, done = std::move(done)]() noexcept {
        Outcome outcome = Outcome::not_started();
        try {
            outcome = Outcome::exited(platform::run_hidden(command, {}, interpreter));
        } catch (...) {
            // The process was never created (or not even its pipes).
        }
        if (!done) return;
        try {
            done(outcome);
        } catch (...) {
            // Whoever listens must not take the worker down with it.
        }
    });
    worker.detach();
}

}  // namespace kro
