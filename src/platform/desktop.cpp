#include "platform/desktop.hpp"

#include <atomic>
#include <cstdio>

namespace platform {

namespace {
std::atomic<Desktop*> installed_substitute{nullptr};
}

Desktop& desktop() {
    Desktop* substitute = installed_substitute.load(std::memory_order_acquire);
    return substitute ? *substitute : system_desktop();
}

void write_error_box_as_text(const std::string& message, const std::string& title) {
    const std::string line = title + ": " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void set_desktop(Desktop* substitute) {
    installed_substitute.store(substitute, std::memory_order_release);
}

}  // namespace platform
