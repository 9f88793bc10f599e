#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kro::platform {

// Starting one command line hidden through the platform's command interpreter:
// cmd.exe on Windows, /bin/sh elsewhere. The command is handed over whole and
// runs exactly as written; interpreter syntax inside it (quotes, &&, variable
// references) is the interpreter's business. On POSIX the process inherits
// the program's environment and working directory. On Windows it runs as
// `cmd.exe /d /e:on /s /c "<command>"`, with the system directory as its
// working directory and NoDefaultCurrentDirectoryInExePath=1 added to the
// program's environment, so that a tool is never looked for beside the
// program (a planted reg.bat in a Downloads folder would run elevated).
//
// `interpreter` names the interpreter binary; empty means the system's own
// (the full path of cmd.exe in the system directory, or /bin/sh). Anything
// else exists so that a failed start can be provoked.
//
// Every function here throws std::system_error when the process cannot be
// created, and nothing else once it has been.

enum class Stream { out, err };

// Receives output as it arrives, on the thread that runs the command.
using OutputSink = std::function<void(Stream, std::string_view)>;

// Runs `command` with standard input from the null device and standard output
// and standard error on two pipes that only this child inherits. Both pipes
// are drained concurrently to their end (into `sink`, or dropped), then the
// process is waited for. Returns its exit status; a process killed by a signal
// reports 128 plus the signal number, like the shell.
[[nodiscard]] int run_hidden(std::string_view command, const OutputSink& sink = {},
                             std::string_view interpreter = {});

// Tests only: the folder the Windows interpreter starts in instead of the
// system directory, so that stand-in tools put there are found first (Wine's
// cmd looks in its working directory before PATH, whatever the environment
// says). Empty means the system directory again. Set it while no command is
// being started. POSIX ignores it: there the stand-ins come first on PATH.
void set_test_working_directory(std::string_view utf8_path);
[[nodiscard]] std::string test_working_directory();

struct Captured {
    int exit_status = 0;
    std::string out;
    std::string err;
};

// run_hidden, holding both streams in memory.
[[nodiscard]] Captured run_captured(std::string_view command, std::string_view interpreter = {});

class Process;

// The most `input` that start_hidden accepts: it is written whole before the
// process starts, so it must fit in a pipe's buffer.
inline constexpr std::size_t MAX_INPUT_BYTES = 4096;

// Starts `command` from the calling thread and returns as soon as the process
// exists; its output is not read (it goes to the null device). `input` is all
// the process finds on its standard input, which then ends; empty input means
// the null device. Input longer than MAX_INPUT_BYTES throws std::length_error
// before anything is started.
[[nodiscard]] Process start_hidden(std::string_view command, std::string_view input = {},
                                   std::string_view interpreter = {});

// A process started by start_hidden, to be waited for later, from any thread.
// Dropping it without waiting lets the process run on unwatched; on POSIX it
// then stays a zombie until the program ends, so whoever starts one waits.
class Process {
  public:
    Process();
    Process(Process&&) noexcept;
    Process& operator=(Process&&) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    // Blocks until the process has ended and returns its exit status (a
    // signal reports 128 plus its number). Only once; -1 when there is
    // nothing to wait for or waiting failed.
    [[nodiscard]] int wait();

  private:
    struct Native;
    explicit Process(std::unique_ptr<Native> native);
    friend Process start_hidden(std::string_view, std::string_view, std::string_view);

    std::unique_ptr<Native> native_;
};

}  // namespace kro::platform
