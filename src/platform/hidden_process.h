#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kro::platform {

// Starting one command line hidden through the platform's command interpreter:
// cmd.exe on Windows, /bin/sh elsewhere. The command is handed over whole and
// runs exactly as written; interpreter syntax inside it (quotes, &&, variable
// references) is the interpreter's business. On POSIX the process inherits
// the program's environment and working directory.
//
// On Windows the program runs elevated, so nothing the user can write without
// elevation may steer a command. It runs as
// `<system directory>\cmd.exe /d /e:on /v:off /s /c "<command>"`: /d skips
// AutoRun commands, /e:on keeps the extensions the lines rely on, /v:off keeps
// a `!` literal whatever the registry says. Its working directory is the
// system directory, and its environment is the system's (built as for no
// user, never taken over from the program's, which comes from the user's
// HKCU\Environment): PATH is the system directory, the Windows directory,
// System32\Wbem and System32\WindowsPowerShell\v1.0; SystemRoot and windir
// name the Windows directory; NoDefaultCurrentDirectoryInExePath=1 keeps a
// tool from being looked for in the working directory. The block is sorted
// by name as Windows expects.
//
// `interpreter` names the interpreter binary; empty means the system's own
// (the full path of cmd.exe in the system directory, or /bin/sh). Anything
// else exists so that a failed start can be provoked.
//
// Every function here throws std::system_error when the process cannot be
// created, and nothing else once it has been.

// The switches cmd.exe gets before the command, on Windows.
inline constexpr std::string_view CMD_SWITCHES = "/d /e:on /v:off /s /c";

enum class Stream { out, err };

// Receives output as it arrives, on the thread that runs the command.
using OutputSink = std::function<void(Stream, std::string_view)>;

// Runs `command` with standard input from the null device and standard output
// and standard error on two pipes that only this child inherits. Both pipes
// are drained concurrently to their end (into `sink`, or dropped), then the
// process is waited for. Returns its exit status; a process killed by a signal
// reports 128 plus the signal number, like the shell; -1 when waiting for the
// process or reading its status failed (never a success).
[[nodiscard]] int run_hidden(std::string_view command, const OutputSink& sink = {},
                             std::string_view interpreter = {});

// Tests only: where the commands' tools are found, so that stand-ins can
// take the system tools' place. The program never sets it.
struct ToolSetting {
    // Put first on the command's PATH, in this order; on Windows the first is
    // also the folder the interpreter starts in (Wine's cmd looks there
    // before PATH, whatever the environment says). POSIX ignores them: there
    // the stand-ins come first on the program's own PATH, which the command
    // inherits.
    std::vector<std::string> directories;
    // Windows: a folder that takes the place of every `%SystemRoot%` in the
    // command's text, so that a tool written with its full path
    // (%SystemRoot%\System32\...) can be a stand-in too. The variable itself
    // stays the Windows directory: Wine's cmd does not start without it.
    std::string system_root;
    // Windows: variables of the program's own environment handed on to the
    // command by name (the stand-ins' log and answers).
    std::vector<std::string> passed_variables;
};

// Set it while no command is being started.
void set_tool_setting(ToolSetting setting);
[[nodiscard]] ToolSetting tool_setting();

// Where a command's process ends: with the process, not with its output.
// Once the process has exited its output pipes get this long to deliver what
// is still in them; then they are closed, so that a process it left behind
// holding them cannot keep the command running.
inline constexpr int OUTPUT_GRACE_MS = 500;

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
