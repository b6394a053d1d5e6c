/*
 * Holds two process-wide atomics: the substitute that desktop() prefers over the system's desktop,
 * and the switch that mutes error box text.
 */
#include "platform/desktop.hpp"

#include <atomic>
#include <cstdio>

namespace platform {

namespace {
std::atomic<Desktop*> installed_substitute{nullptr};
std::atomic<bool> error_box_text_on_stderr{true};
}  // namespace

Desktop& desktop() {
    // Pairs with the release store in set_desktop, so a thread that sees the pointer also sees the
    // object built.
    Desktop* substitute = installed_substitute.load(std::memory_order_acquire);
    return substitute ? *substitute : system_desktop();
}

void write_error_box_as_text(const std::string& message, const std::string& title) {
    if (!error_box_text_on_stderr.load(std::memory_order_relaxed)) {
        return;
    }
    // Joined first and written in one call, so threads' messages do not mix.
    const std::string line = title + ": " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void set_error_box_text_on_stderr(bool enabled) {
    error_box_text_on_stderr.store(enabled, std::memory_order_relaxed);
}

void set_desktop(Desktop* substitute) {
    installed_substitute.store(substitute, std::memory_order_release);
}

}  // namespace platform
