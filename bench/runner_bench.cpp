// What starting commands costs: the time run_cmd and launch_hidden keep the
// calling (UI) thread, and the time from each to the reported outcome of a
// trivial command. Prints median and 99th percentile; asserts nothing.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "changes/process_runner.h"

namespace {

using Clock = std::chrono::steady_clock;

#ifdef _WIN32
constexpr const char* PLATFORM = "cmd.exe (Windows or Wine)";
constexpr const char* TRIVIAL = "exit /b 0";
#else
constexpr const char* PLATFORM = "/bin/sh";
constexpr const char* TRIVIAL = "exit 0";
#endif

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void report(const char* what, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        const auto i = static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
        return samples[i];
    };
    std::printf("%-44s median %10.1f us   p99 %10.1f us   max %10.1f us   (n=%zu)\n", what, at(0.5),
                at(0.99), samples.back(), samples.size());
}

// Counts outcomes from the workers and notes when the last one came. Shared
// with the completions, so a worker still leaving one touches nothing freed.
class Countdown {
  public:
    kro::Completion completion() const {
        return [s = state_](kro::Outcome) {
            const std::lock_guard lock(s->mutex);
            ++s->ended;
            s->last = Clock::now();
            s->changed.notify_all();
        };
    }
    // Waits until `n` outcomes have come; returns when the last of them did.
    Clock::time_point wait_for(std::size_t n) const {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [&] { return state_->ended >= n; });
        return state_->last;
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t ended = 0;
        Clock::time_point last;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

int main() {
    kro::ProcessRunner runner;
    std::printf("runner benchmark, interpreter %s, command \"%s\"\n", PLATFORM, TRIVIAL);

    // Calling-thread cost of run_cmd: batches as an apply-all would start
    // them, each batch left to finish before the next.
    {
        constexpr int BATCHES = 10;
        constexpr int PER_BATCH = 10;
        std::vector<double> samples;
        const Countdown countdown;
        for (int b = 0; b < BATCHES; ++b) {
            for (int i = 0; i < PER_BATCH; ++i) {
                const auto t0 = Clock::now();
                runner.run_cmd(TRIVIAL, countdown.completion());
                samples.push_back(micros(Clock::now() - t0));
            }
            countdown.wait_for(samples.size());
        }
        report("run_cmd, time on the calling thread", samples);
    }

    // From run_cmd to the outcome, one command at a time.
    {
        constexpr int RUNS = 60;
        std::vector<double> samples;
        for (int i = 0; i < RUNS; ++i) {
            const Countdown one;
            const auto t0 = Clock::now();
            runner.run_cmd(TRIVIAL, one.completion());
            samples.push_back(micros(one.wait_for(1) - t0));
        }
        report("run_cmd to reported outcome", samples);
    }

    // launch_hidden creates the worker and the process on the calling thread.
    {
        constexpr int RUNS = 40;
        std::vector<double> samples;
        const Countdown countdown;
        for (int i = 0; i < RUNS; ++i) {
            const auto t0 = Clock::now();
            runner.launch_hidden(TRIVIAL, {}, countdown.completion());
            samples.push_back(micros(Clock::now() - t0));
        }
        countdown.wait_for(samples.size());
        report("launch_hidden, time on the calling thread", samples);
    }

    // From launch_hidden to the outcome its worker reports.
    {
        constexpr int RUNS = 40;
        std::vector<double> samples;
        for (int i = 0; i < RUNS; ++i) {
            const Countdown one;
            const auto t0 = Clock::now();
            runner.launch_hidden(TRIVIAL, {}, one.completion());
            samples.push_back(micros(one.wait_for(1) - t0));
        }
        report("launch_hidden to reported outcome", samples);
    }
    return 0;
}
