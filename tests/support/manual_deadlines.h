#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "changes/execution_queue.h"

namespace kro::test {

// Deadlines on a clock that only the test moves: advance() fires, on the
// calling thread, everything that has fallen due.
class ManualDeadlines final : public Deadlines {
  public:
    void after(std::chrono::milliseconds delay, std::function<void()> fire) override {
        const std::lock_guard lock(mutex_);
        due_.emplace(now_ + delay, std::move(fire));
    }

    void advance(std::chrono::milliseconds by) {
        std::unique_lock lock(mutex_);
        now_ += by;
        while (!due_.empty() && due_.begin()->first <= now_) {
            std::function<void()> fire = std::move(due_.begin()->second);
            due_.erase(due_.begin());
            lock.unlock();
            fire();
            lock.lock();
        }
    }

    [[nodiscard]] std::size_t armed() const {
        const std::lock_guard lock(mutex_);
        return due_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::chrono::milliseconds now_{0};
    std::multimap<std::chrono::milliseconds, std::function<void()>> due_;
};

}  // namespace kro::test
