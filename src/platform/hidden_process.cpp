#include "platform/hidden_process.h"

#include <mutex>

namespace kro::platform {
namespace {

struct TestDirectory {
    std::mutex mutex;
    std::string path;
};

// Never destroyed: a detached worker may start a process during exit.
TestDirectory& test_directory() {
    static auto* const d = new TestDirectory;
    return *d;
}

}  // namespace

void set_test_working_directory(std::string_view utf8_path) {
    const std::lock_guard lock(test_directory().mutex);
    test_directory().path = std::string(utf8_path);
}

std::string test_working_directory() {
    const std::lock_guard lock(test_directory().mutex);
    return test_directory().path;
}

Captured run_captured(std::string_view command, std::string_view interpreter) {
    Captured result;
    result.exit_status = run_hidden(
        command,
        [&result](Stream s, std::string_view chunk) {
            (s == Stream::out ? result.out : result.err).append(chunk);
        },
        interpreter);
    return result;
}

}  // namespace kro::platform
