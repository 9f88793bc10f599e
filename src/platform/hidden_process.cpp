#include "hidden_process.h"

namespace kro::platform {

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
