#pragma once

#include <string>

#include "platform/fact.h"

namespace kro::platform::proc {

// The whole of a small text file such as those under /proc and /sys, read in
// one go; the failure names the file and the system's reason.
[[nodiscard]] Fact<std::string> read_text_file(const char* path);

// The failure "<what>: <the system's text for errno>".
[[nodiscard]] Failure errno_failure(std::string_view what, int error);

}  // namespace kro::platform::proc
