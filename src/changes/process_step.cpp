#include "changes/process_runner.h"

#include <thread>
#include <utility>

namespace kro {

void ProcessRunner::run_in_process([[maybe_unused]] const std::string& what, InProcessWork work,
                                   Completion done) {
    // The worker owns the step and its listener, so it may outlive the runner.
    std::thread([work = std::move(work), done = std::move(done)]() noexcept {
        StepReport report;
        try {
            if (work) report = work();
        } catch (...) {
            report = StepReport{false, "the step failed unexpectedly", {}};
        }
        if (!done) return;
        try {
            done(Outcome::of_step(std::move(report)));
        } catch (...) {
            // Whoever listens must not take the worker down with it.
        }
    }).detach();
}

}  // namespace kro
