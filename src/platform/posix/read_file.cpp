/*
 * Reads a whole file with plain open and read in 4 KiB chunks until end-of-file, and turns an
 * errno value into Failure text naming what failed.
 */
#include "platform/posix/read_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kro::platform::proc {

Failure errno_failure(std::string_view what, int error) {
    return Failure{std::string(what) + ": " + std::generic_category().message(error)};
}

// Plain read(2): /proc files report a size of 0, so nothing that trusts the
// size will do.
Fact<std::string> read_text_file(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno_failure(path, errno);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            return errno_failure(path, error);
        }
    }
    ::close(fd);
    return text;
}

}  // namespace kro::platform::proc
