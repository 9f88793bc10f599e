#pragma once

#include "changes/command_runner.h"
#include "changes/tweak_action.h"
#include "platform/known_folders.h"

namespace kro {

// The work of one in-process cleanup: finds its folder through the system,
// empties it with platform::clean_folder and reports what it removed and
// left. Empty work for InProcessStep::none.
[[nodiscard]] InProcessWork cleanup_work(InProcessStep step);

// The step's report for what platform::clean_folder did with `folder`.
[[nodiscard]] StepReport step_report(const platform::CleanupResult& result,
                                     const std::filesystem::path& folder);

}  // namespace kro
