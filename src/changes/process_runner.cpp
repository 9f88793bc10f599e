#include "changes/process_runner.h"

#include <exception>
#include <future>
#include <thread>
#include <utility>

#include "platform/hidden_process.h"

namespace kro {
namespace {

void deliver(const Completion& done, Outcome outcome) noexcept {
    if (!done) return;
    try {
        done(outcome);
    } catch (...) {
        // Whoever listens must not take the worker down with it.
    }
}

}  // namespace

void ProcessRunner::run_cmd(const std::string& cmd, Completion done) {
    // Nothing to run is nothing that could fail; an operation waiting for
    // this outcome must still hear it.
    if (cmd.empty()) {
        deliver(done, Outcome::exited(0));
        return;
    }
    start_worker(cmd, std::move(done));
}

void ProcessRunner::run_reg_command(const std::string& command, [[maybe_unused]] bool enable,
                                    Completion done) {
    start_worker(command, std::move(done));
}

void ProcessRunner::launch_hidden(const std::string& command, const std::string& input,
                                  Completion done) {
    // The worker waits for the process that this thread is about to create.
    // A failed start is the caller's to hear; the worker then ends silently.
    std::promise<platform::Process> handoff;
    std::thread worker([started = handoff.get_future(), done = std::move(done)]() mutable noexcept {
        platform::Process process;
        try {
            process = started.get();
        } catch (...) {
            return;
        }
        deliver(done, Outcome::exited(process.wait()));
    });
    worker.detach();
    try {
        handoff.set_value(platform::start_hidden(command, input, interpreter_));
    } catch (...) {
        handoff.set_exception(std::current_exception());
        throw;
    }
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
        deliver(done, outcome);
    });
    worker.detach();
}

}  // namespace kro
