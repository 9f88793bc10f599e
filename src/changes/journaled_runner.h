#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "command_runner.h"
#include "journal.h"
#include "journal_store.h"

namespace kro {

// Stands between the change set and the runner that starts commands, and
// makes the journal write the first step of every operation: the write runs
// on this object's own worker thread, and every command handed over after it
// is started there, in order, once the write has ended. So no command starts
// before the journal says what it will change, and the calling (UI) thread
// never waits for the disk.
//
// Without a journal attached it adds nothing: every call goes straight
// through, as if this object were not there.
class JournaledRunner final : public CommandRunner {
  public:
    explicit JournaledRunner(CommandRunner& inner) : inner_(inner) {}
    // Carries out what is queued, then stops the worker.
    ~JournaledRunner() override;
    JournaledRunner(const JournaledRunner&) = delete;
    JournaledRunner& operator=(const JournaledRunner&) = delete;

    // From now on, commands go through the worker behind the journal's writes.
    void attach(std::unique_ptr<JournalStore> store);
    [[nodiscard]] bool attached() const { return store_ != nullptr; }

    // An operation's first step: saves `state` on the worker. `written`
    // hears, on the worker, whether it was saved; a failed write stops
    // nothing. Does nothing without a journal.
    void record(JournalState state, std::function<void(bool saved)> written = {});

    // Commands are handed to the inner runner on the worker. A worker or
    // process that cannot be created there is reported through `done` as
    // not started, since there is no caller left to throw to.
    void run_cmd(const std::string& cmd, Completion done = {}) override;
    void run_reg_command(const std::string& command, bool enable, Completion done = {}) override;
    void launch_hidden(const std::string& command, const std::string& input = {},
                       Completion done = {}) override;

    // Returns once everything queued so far has been carried out.
    void wait_idle();

  private:
    using Task = std::function<void()>;
    void post(Task task);
    void start(std::function<void(CommandRunner&, Completion)> call, Completion done);
    void work();

    CommandRunner& inner_;
    std::unique_ptr<JournalStore> store_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Task> tasks_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace kro
