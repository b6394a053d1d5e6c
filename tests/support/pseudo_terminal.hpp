// A pseudo-terminal for running the program as a person at a terminal would (Linux): the program
// sees a terminal on the descriptor it is given, and the test reads back every byte the
// terminal received, escape sequences included. Header-only test helper; not thread-safe.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace test_support {

class PseudoTerminal {
  public:
    PseudoTerminal() {
        controller_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (controller_ >= 0 && grantpt(controller_) == 0 && unlockpt(controller_) == 0) {
            device_ = ::open(ptsname(controller_), O_RDWR | O_NOCTTY);
        }
    }
    ~PseudoTerminal() {
        close_device();
        if (controller_ >= 0) {
            ::close(controller_);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ready() const { return device_ >= 0; }

    // The terminal's own descriptor, to hand to a child (dup2 it onto 1 or 2 there).
    int device() const { return device_; }

    // Call in the parent once the child has it, so that the end of the child's output shows.
    void close_device() {
        if (device_ >= 0) {
            ::close(device_);
            device_ = -1;
        }
    }

    // Everything the terminal received until every holder of the device closed it (the child
    // ended) or `timeout_ms` passed without a byte.
    std::string read_all(int timeout_ms = 60000) {
        std::string received;
        char buffer[4096];
        for (;;) {
            pollfd ready{controller_, POLLIN, 0};
            const int events = ::poll(&ready, 1, timeout_ms);
            if (events < 0 && errno == EINTR) {
                continue;
            }
            if (events <= 0) {
                return received;
            }
            const ssize_t count = ::read(controller_, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                return received;  // EIO: the last holder closed the device
            }
            received.append(buffer, static_cast<size_t>(count));
        }
    }

  private:
    int controller_ = -1;
    int device_ = -1;
};

}  // namespace test_support
#endif
