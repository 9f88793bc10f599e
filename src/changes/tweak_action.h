#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kro {

// How an action reaches the system; the kind decides which runner operation
// starts it and whether the revert starts anything at all.
enum class ActionKind {
    registry,    // run_reg_command on both flags
    two_way,     // run_cmd with a different command line per flag
    one_shot,    // run_cmd on true, nothing on false
    direct,      // launch_hidden on true (waited for by a worker), nothing on false
    in_process,  // run_in_process on true (a step of this program on a worker), nothing on false
    none,        // selectable, counted, applied and undone, but starts nothing
};

// When an action's command runs within one apply-all or undo-all. Each phase
// starts once every command of the one before it has ended. In a phase run
// one at a time, the commands keep the order of their rows in the table,
// whatever order they were chosen in.
enum class Phase {
    guard,     // the restore point, alone and before everything it guards
    settings,  // registry, power, services, network settings: together
    cleanup,   // caches, logs, temporary files: together, after the settings
    repair,    // servicing and disk repairs: one after another, in table order
    network,   // what drops the connection: alone, after the repairs
};

// Whether the commands of `phase` start together or one after another.
[[nodiscard]] constexpr bool concurrent(Phase phase) {
    return phase == Phase::settings || phase == Phase::cleanup;
}

// The work of an in-process action: folders the program empties itself,
// found through the system rather than through the environment.
enum class InProcessStep {
    none,
    temp_files,       // <LocalAppData>\Temp, everything in it
    prefetch,         // <Windows>\Prefetch, everything in it
    thumbnail_cache,  // <LocalAppData>\Microsoft\Windows\Explorer, thumbcache_*.db
};

// What an action's command line needs from the system before it can run.
enum class Argument {
    none,
    system_drive,  // the drive of the Windows directory ("C:"), appended after a blank
};

// Shape of the registry command on the revert (false) side.
enum class RegistryShape {
    set_both,       // "reg add ... /d <data>" for both flags
    delete_revert,  // "reg add ... /d 0" on true, "reg delete ... /v <name> /f" on false
    default_value,  // "reg add ... /ve /t REG_SZ /d \"<data>\" /f" for both flags
};

// One row of the tweak table. Which fields mean something depends on `kind`:
//   registry: key, value, type, on, off, shape
//   two_way:  command is a shared prefix, on and off the arguments; with no
//             prefix, on and off are whole command lines
//   one_shot: command
//   direct:   command, tolerate_start_failure, input, argument
//   in_process: step; command is what it does, as the listing shows it
struct TweakAction {
    std::string_view name;
    ActionKind kind = ActionKind::none;
    std::string_view command{};
    std::string_view key{};
    std::string_view value{};
    std::string_view type{};
    std::string_view on{};
    std::string_view off{};
    RegistryShape shape = RegistryShape::set_both;
    // A direct launch whose failure to start must not stop an apply-all.
    bool tolerate_start_failure = false;
    // What a direct launch finds on its standard input: the answer to the
    // question its program asks. Empty: nothing.
    std::string_view input{};
    Phase phase = Phase::settings;
    InProcessStep step = InProcessStep::none;
    Argument argument = Argument::none;
    // Exit statuses besides 0 that mean the command did what it should (0
    // entries add nothing).
    std::array<int, 2> success_codes{};
};

// Whether `status`, the exit status of the action's command, means success.
[[nodiscard]] constexpr bool is_success_status(const TweakAction& action, int status) {
    if (status == 0) return true;
    for (const int code : action.success_codes) {
        if (code != 0 && code == status) return true;
    }
    return false;
}

// A tweak action reference: a pointer into the table, null when absent.
using ActionRef = const TweakAction*;

// The runner operation that one call of an action performs.
enum class Via { reg_command, cmd, launch_hidden, in_process };

struct Invocation {
    Via via;
    // The command line; for an in-process step, what the step does.
    std::string command;
    bool enable = true;   // the flag handed to run_reg_command; has no effect there
    std::string input{};  // standard input of a direct launch
    friend bool operator==(const Invocation&, const Invocation&) = default;
};

// What calling `action` with `e` starts, or nothing.
[[nodiscard]] std::optional<Invocation> invocation(const TweakAction& action, bool e);

[[nodiscard]] std::string_view kind_name(ActionKind kind);
[[nodiscard]] std::string_view phase_name(Phase phase);

}  // namespace kro
