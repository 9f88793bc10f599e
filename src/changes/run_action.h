#pragma once

#include "changes/command_runner.h"
#include "changes/tweak_action.h"

namespace kro {

// Calls one tweak action with flag `e` through `runner`. `done` hears the
// outcome of the started command, later from the worker that waits for it,
// or at once when nothing is started; an exit status that the action's
// table row counts as success comes with Outcome::success_status. A worker or process that cannot
// be created throws, except for an action that tolerates a failed start, which reports it through
// `done` instead.
void run_action(const TweakAction& action, bool e, CommandRunner& runner,
                const Completion& done = {});

}  // namespace kro
