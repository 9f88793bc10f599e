/*
 * Serializes journal writes and commands on one worker thread. post() appends to a FIFO queue
 * under mutex_, work() runs the tasks one at a time with the lock released, and wait_idle() waits
 * for an empty queue with nothing running. Because record() and start() both post, a command
 * queued after a record starts only once that save has returned.
 */
#include "journaled_runner.h"

namespace kro {

JournaledRunner::~JournaledRunner() {
    {
        // Set under the lock, so the worker cannot check its condition between the set and the
        // notify and then sleep forever.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void JournaledRunner::attach(std::unique_ptr<JournalStore> store) {
    store_ = std::move(store);
    if (store_ && !worker_.joinable()) worker_ = std::thread([this] { work(); });
}

void JournaledRunner::post(Task task) {
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void JournaledRunner::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping, and all is done
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        // busy_ covers the gap where the queue is already empty but a task still runs, so
        // wait_idle() does not return early.
        busy_ = true;
        lock.unlock();
        task();
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
}

void JournaledRunner::wait_idle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void JournaledRunner::record(JournalState state, std::function<void(bool)> written) {
    if (!store_) return;
    // A raw pointer is enough: the destructor joins the worker before store_ is destroyed.
    post([store = store_.get(), state = std::move(state), written = std::move(written)] {
        const bool saved = store->save(state);
        if (written) written(saved);
    });
}

void JournaledRunner::start(std::function<void(CommandRunner&, Completion)> call, Completion done) {
    // Without a journal the call runs on the caller's thread, and any throw reaches the caller.
    if (!store_) {
        call(inner_, std::move(done));
        return;
    }
    post([this, call = std::move(call), done = std::move(done)] {
        try {
            // done is passed as a copy, so it is still there for the catch below.
            call(inner_, done);
        } catch (...) {
            if (done) done(Outcome::not_started());
        }
    });
}

void JournaledRunner::run_cmd(const std::string& cmd, Completion done) {
    start([cmd](CommandRunner& r, Completion d) { r.run_cmd(cmd, std::move(d)); }, std::move(done));
}

void JournaledRunner::run_reg_command(const std::string& command, bool enable, Completion done) {
    start([command, enable](CommandRunner& r,
                            Completion d) { r.run_reg_command(command, enable, std::move(d)); },
          std::move(done));
}

void JournaledRunner::launch_hidden(const std::string& command, const std::string& input,
                                    Completion done) {
    start([command, input](CommandRunner& r,
                           Completion d) { r.launch_hidden(command, input, std::move(d)); },
          std::move(done));
}

}  // namespace kro
