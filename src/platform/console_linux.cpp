#include "platform/console.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

void ensure_standard_streams_open() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // open() takes the lowest free number, which is this one: the lower ones are open by now.
        const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != descriptor) {
            ::dup2(opened, descriptor);
            ::close(opened);
        }
    }
}

bool is_terminal(std::FILE* stream) {
    return ::isatty(::fileno(stream)) == 1;
}

long read_standard_input(char* buffer, std::size_t size, std::error_code& error) {
    pollfd waiting{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, 200);
    if (ready == 0 || (ready < 0 && errno == EINTR)) {
        return STANDARD_INPUT_NOTHING_YET;
    }
    // Anything else (data, the end, a hang-up, an error) is what read() reports.
    const ssize_t got = ::read(STDIN_FILENO, buffer, size);
    if (got >= 0) {
        return static_cast<long>(got);
    }
    if (errno == EINTR || errno == EAGAIN) {
        return STANDARD_INPUT_NOTHING_YET;
    }
    error = std::error_code(errno, std::generic_category());
    return STANDARD_INPUT_FAILED;
}

bool started_without_console() {
    return false;
}

void prepare_console() {}

}  // namespace platform
