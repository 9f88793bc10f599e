/*
 * Runs a shell command as a hidden child process, in two ways. run_hidden spawns the interpreter
 * with /dev/null on stdin and close-on-exec pipes on stdout and stderr. It passes both streams
 * through drain into the caller's sink until each reaches end-of-file, then reaps the child and
 * returns its decoded status. start_hidden instead preloads any input into a pipe, sends all
 * output to /dev/null and puts the child in its own session where the platform offers it,
 * returning a Process whose wait reaps it later. Fd owns each descriptor opened here and closes it
 * on destruction, so an early throw releases what was already opened.
 */
#include "platform/hidden_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

extern char** environ;

namespace kro::platform {
namespace {

// posix_spawn functions return their error code instead of setting errno, so callers pass rc for
// those and errno for the rest.
[[noreturn]] void throw_errno(int error, const char* what) {
    throw std::system_error(error, std::generic_category(), what);
}

// Move-only owner of one descriptor, where -1 means empty; reset closes the held descriptor before
// taking the new one.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        // The self-check stops a self-move from closing the descriptor it would then keep.
        if (this != &o) reset(std::exchange(o.fd_, -1));
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    [[nodiscard]] int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

// Every descriptor we make is close-on-exec, so a child started by another
// thread never inherits it; only what is placed on 0, 1 and 2 reaches ours.
struct Pipe {
    Fd read;
    Fd write;
};

Pipe make_pipe() {
    std::array<int, 2> fds{};
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) throw_errno(errno, "pipe2");
    return {Fd(fds[0]), Fd(fds[1])};
}

Fd open_null(int flags) {
    Fd fd(::open("/dev/null", flags | O_CLOEXEC));
    if (!fd) throw_errno(errno, "open(/dev/null)");
    return fd;
}

// argv for `<interpreter> -c <command>`, owned here so the pointers stay valid.
class ShellArgs {
  public:
    // An empty interpreter means /bin/sh, and argv[0] is "sh" whatever path runs. argv_ points
    // into the strings declared before it, so copying is deleted (and with it moving) to keep
    // those pointers from pointing into another object's buffers.
    ShellArgs(std::string_view command, std::string_view interpreter)
        : path_(interpreter.empty() ? "/bin/sh" : std::string(interpreter)),
          name_("sh"),
          flag_("-c"),
          command_(command),
          argv_{name_.data(), flag_.data(), command_.data(), nullptr} {}
    ShellArgs(const ShellArgs&) = delete;
    ShellArgs& operator=(const ShellArgs&) = delete;

    [[nodiscard]] const char* path() const { return path_.c_str(); }
    [[nodiscard]] char* const* argv() const { return argv_.data(); }

  private:
    std::string path_, name_, flag_, command_;
    std::array<char*, 4> argv_;
};

// A normal exit gives its exit code, and a kill gives 128 plus the signal number, so SIGKILL (9)
// gives 137. Anything else gives -1.
int decode_status(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Blocks until the child ends and retries when a signal interrupts waitpid; any other failure
// gives -1.
int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;  // someone else reaped it (SIGCHLD ignored)
    }
    return decode_status(status);
}

// Holds the spawn attributes and file actions, initialised here and destroyed with the object;
// place and new_session take effect only when called before spawn.
class SpawnSetup {
  public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attr_);
        // A worker may run with signals blocked or SIGPIPE ignored; the
        // command should start as from a fresh shell.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attr_, &defaults);
        flags_ = static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawnattr_setflags(&attr_, flags_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attr_);
        posix_spawn_file_actions_destroy(&actions_);
    }

    // Records a dup2 to run in the child, so the close-on-exec source is copied onto the target
    // number, which does not carry that flag and so survives the exec.
    void place(int fd, int target) {
        const int rc = posix_spawn_file_actions_adddup2(&actions_, fd, target);
        if (rc != 0) throw_errno(rc, "posix_spawn_file_actions_adddup2");
    }

    void new_session() {
#ifdef POSIX_SPAWN_SETSID
        // setflags replaces the whole set, so the flags are kept in flags_ and OR-ed here to keep
        // the signal-mask and signal-default flags. Where the macro is absent this does nothing.
        flags_ = static_cast<short>(flags_ | POSIX_SPAWN_SETSID);
        posix_spawnattr_setflags(&attr_, flags_);
#endif
    }

    pid_t spawn(const ShellArgs& args) {
        pid_t pid = 0;
        const int rc = ::posix_spawn(&pid, args.path(), &actions_, &attr_, args.argv(), environ);
        if (rc != 0) throw_errno(rc, "posix_spawn");
        return pid;
    }

  private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attr_{};
    short flags_ = 0;
};

// Polls both pipes until each has reported end-of-file or a read error; a finished stream is reset
// and passed to poll as -1, which poll skips. After the sink throws, later chunks are still read
// but dropped, so the child never stalls on a full pipe, and only the first exception is kept. A
// chunk holds at most 64 KiB and may split a line anywhere.
void drain(Fd& out, Fd& err, const OutputSink& sink, std::exception_ptr& sink_failure) {
    std::array<char, 64 * 1024> buffer{};
    std::array<Fd*, 2> fds = {&out, &err};
    constexpr std::array<Stream, 2> streams = {Stream::out, Stream::err};
    while (out || err) {
        std::array<pollfd, 2> polled{};
        for (std::size_t i = 0; i < 2; ++i) {
            polled[i] = {*fds[i] ? fds[i]->get() : -1, POLLIN, 0};
        }
        if (::poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;  // closing our ends lets the child run on to its end
        }
        for (std::size_t i = 0; i < 2; ++i) {
            if (polled[i].fd < 0 || polled[i].revents == 0) continue;
            const ssize_t n = ::read(polled[i].fd, buffer.data(), buffer.size());
            // An interrupted or not-yet-ready read is tried again on the next poll round.
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // Zero means end-of-file and a negative count is any other error; either way this
            // stream is finished.
            if (n <= 0) {
                fds[i]->reset();
                continue;
            }
            if (sink && !sink_failure) {
                try {
                    sink(streams[i], std::string_view(buffer.data(), static_cast<std::size_t>(n)));
                } catch (...) {
                    sink_failure = std::current_exception();
                }
            }
        }
    }
}

}  // namespace

int run_hidden(std::string_view command, const OutputSink& sink, std::string_view interpreter) {
    const ShellArgs args(command, interpreter);
    Pipe out = make_pipe();
    Pipe err = make_pipe();
    pid_t pid = 0;
    {
        // Ending this block right after the spawn closes our /dev/null descriptor and frees the
        // spawn objects before the drain, which may take long.
        const Fd null_in = open_null(O_RDONLY);
        SpawnSetup setup;
        setup.place(null_in.get(), STDIN_FILENO);
        setup.place(out.write.get(), STDOUT_FILENO);
        setup.place(err.write.get(), STDERR_FILENO);
        pid = setup.spawn(args);
    }
    // Our copies of the child's ends must go, or end-of-file never comes.
    out.write.reset();
    err.write.reset();

    std::exception_ptr sink_failure;
    // Draining comes before waiting: waiting first could leave the child blocked on a full pipe
    // that nobody reads.
    drain(out.read, err.read, sink, sink_failure);
    out.read.reset();
    err.read.reset();
    const int status = wait_for(pid);
    // The sink's exception is rethrown only after the child is reaped, so no unreaped child is
    // left behind.
    if (sink_failure) std::rethrow_exception(sink_failure);
    return status;
}

struct Process::Native {
    pid_t pid = -1;
};

Process::Process() = default;
Process::Process(std::unique_ptr<Native> native) : native_(std::move(native)) {}
Process::Process(Process&&) noexcept = default;
Process& Process::operator=(Process&&) noexcept = default;
Process::~Process() = default;

// Gives -1 when no process is held or it was already waited for. The pid becomes -1 before
// reaping, so a second call returns -1 instead of waiting on a pid the system may have reused.
int Process::wait() {
    if (!native_ || native_->pid < 0) return -1;
    return wait_for(std::exchange(native_->pid, -1));
}

Process start_hidden(std::string_view command, std::string_view input,
                     std::string_view interpreter) {
    if (input.size() > MAX_INPUT_BYTES) throw std::length_error("start_hidden: input too long");
    const ShellArgs args(command, interpreter);
    const Fd null_io = open_null(O_RDWR);
    // The whole input is in the pipe before the process exists, and our end
    // is closed, so the process reads it and then end-of-file, and nothing
    // here ever waits for it to read.
    Fd stdin_read;
    if (!input.empty()) {
        Pipe in = make_pipe();
        // A write that does not take the whole input throws; the write end closes when in leaves
        // scope at the end of this block.
        if (::write(in.write.get(), input.data(), input.size()) !=
            static_cast<ssize_t>(input.size())) {
            throw_errno(errno, "write(stdin pipe)");
        }
        stdin_read = std::move(in.read);
    }

    SpawnSetup setup;
    // Without input the child reads /dev/null and sees end-of-file at once.
    setup.place(stdin_read ? stdin_read.get() : null_io.get(), STDIN_FILENO);
    setup.place(null_io.get(), STDOUT_FILENO);
    setup.place(null_io.get(), STDERR_FILENO);
    // Its own session: no signal meant for our terminal or process group
    // reaches it.
    setup.new_session();
    auto native = std::make_unique<Process::Native>();
    native->pid = setup.spawn(args);
    return Process(std::move(native));
}

}  // namespace kro::platform
