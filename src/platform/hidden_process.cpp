/*
 * Keeps the test-only tool setting in one process-wide object guarded by a mutex, and runs a
 * command hidden while gathering both of its output streams into memory.
 */
#include "platform/hidden_process.h"

#include <mutex>
#include <utility>

namespace kro::platform {
namespace {

struct SharedToolSetting {
    std::mutex mutex;
    ToolSetting setting;
};

// Never destroyed: a detached worker may start a process during exit.
SharedToolSetting& shared_tool_setting() {
    static auto* const s = new SharedToolSetting;
    return *s;
}

}  // namespace

void set_tool_setting(ToolSetting setting) {
    const std::lock_guard lock(shared_tool_setting().mutex);
    shared_tool_setting().setting = std::move(setting);
}

ToolSetting tool_setting() {
    const std::lock_guard lock(shared_tool_setting().mutex);
    // A copy is returned, so nothing refers into the shared setting once the lock is released.
    return shared_tool_setting().setting;
}

Captured run_captured(std::string_view command, std::string_view interpreter) {
    Captured result;
    // Chunks are appended in arrival order; a failed start propagates run_hidden's
    // std::system_error.
    result.exit_status = run_hidden(
        command,
        [&result](Stream s, std::string_view chunk) {
            (s == Stream::out ? result.out : result.err).append(chunk);
        },
        interpreter);
    return result;
}

}  // namespace kro::platform
