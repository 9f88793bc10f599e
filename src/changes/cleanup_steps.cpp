/*
 * Turns an in-process cleanup step into deferred work, and the platform's result into a report.
 * The callable from cleanup_work, when run, asks the platform for the step's folder and the folder
 * it must lie in. It hands that spec to platform::clean_folder and passes the result to
 * step_report, which turns each refusal into a plain sentence naming the folder.
 */
#include "changes/cleanup_steps.h"

#include <optional>
#include <string>

namespace kro {
namespace {

// Copies the path's UTF-8 bytes unchanged into a std::string for the report messages.
std::string shown(const std::filesystem::path& folder) {
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

// The folder and what it must lie in, or nothing when the system names none.
std::optional<platform::CleanupSpec> spec_of(InProcessStep step) {
    // Only the thumbnail case adds the strings thumbcache_ and .db to the spec. A missing temp,
    // profile, thumbnail or Windows folder gives nothing.
    switch (step) {
        case InProcessStep::temp_files: {
            auto folder = platform::temp_folder();
            auto profile = platform::profile_folder();
            if (!folder || !profile) return std::nullopt;
            return platform::CleanupSpec{std::move(*folder), std::move(*profile)};
        }
        case InProcessStep::prefetch: {
            auto windows = platform::windows_directory();
            if (!windows) return std::nullopt;
            return platform::CleanupSpec{*windows / "Prefetch", *windows};
        }
        case InProcessStep::thumbnail_cache: {
            auto folder = platform::thumbnail_cache_folder();
            auto profile = platform::profile_folder();
            if (!folder || !profile) return std::nullopt;
            return platform::CleanupSpec{std::move(*folder), std::move(*profile), "thumbcache_",
                                         ".db"};
        }
        case InProcessStep::none:
            break;
    }
    return std::nullopt;
}

}  // namespace

StepReport step_report(const platform::CleanupResult& result, const std::filesystem::path& folder) {
    // The counts pass through on every outcome, refused ones included.
    const StepCounts counts{result.tally.files_removed, result.tally.bytes_removed,
                            result.tally.files_left};
    const std::string where = shown(folder);
    switch (result.refusal) {
        case platform::CleanupRefusal::none:
            return {true, {}, counts};
        case platform::CleanupRefusal::no_folder:
            return {false, "The system names no folder for this cleanup.", counts};
        case platform::CleanupRefusal::not_opened:
            return {false, where + " could not be opened.", counts};
        case platform::CleanupRefusal::reparse_point:
            return {false, where + " is a link to another place; nothing was deleted.", counts};
        case platform::CleanupRefusal::drive_root:
            return {false, where + " is the root of a drive; nothing was deleted.", counts};
        case platform::CleanupRefusal::outside:
            return {false, where + " lies outside the folder it belongs in; nothing was deleted.",
                    counts};
    }
    // Reached only for a refusal value outside the enumerators: the report says not run, with no
    // reason.
    return {false, {}, counts};
}

InProcessWork cleanup_work(InProcessStep step) {
    if (step == InProcessStep::none) return {};
    // The step is captured by value, and its folders are looked up each time the work runs, not
    // when it is made.
    return [step]() -> StepReport {
        const std::optional<platform::CleanupSpec> spec = spec_of(step);
        // With no spec, the report is the no_folder refusal with zero counts. That message does
        // not use the empty path.
        if (!spec) return step_report({platform::CleanupRefusal::no_folder, {}}, {});
        return step_report(platform::clean_folder(*spec), spec->folder);
    };
}

}  // namespace kro
