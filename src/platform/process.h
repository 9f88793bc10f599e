#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kro::platform {

// Starting one command line hidden through the platform's command interpreter:
// cmd.exe on Windows, /bin/sh elsewhere. The command is handed over whole and
// runs exactly as written; interpreter syntax inside it (quotes, &&, variable
// references) is the interpreter's business. The process inherits the
// program's environment and working directory.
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

struct Captured {
    int exit_status = 0;
    std::string out;
    std::string err;
};

// run_hidden, holding both streams in memory.
[[nodiscard]] Captured run_captured(std::string_view command, std::string_view interpreter = {});

// Starts `command` and returns as soon as the process exists. Nobody waits
// for it and it outlives the program; its handles are released at once (on
// POSIX it is handed to init, so no zombie is left behind). It inherits no
// handle of ours: on Windows it gets a console of its own that nobody sees,
// elsewhere its standard streams are the null device.
void launch_detached(std::string_view command, std::string_view interpreter = {});

}  // namespace kro::platform
