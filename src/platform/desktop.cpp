#include "platform/desktop.hpp"

#include <atomic>

namespace platform {

namespace {
std::atomic<Desktop*> installed_substitute{nullptr};
}

Desktop& desktop() {
    Desktop* substitute = installed_substitute.load(std::memory_order_acquire);
    return substitute ? *substitute : system_desktop();
}

void set_desktop(Desktop* substitute) {
    installed_substitute.store(substitute, std::memory_order_release);
}

}  // namespace platform
