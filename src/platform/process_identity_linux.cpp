#include "platform/process_identity.hpp"

#include <unistd.h>

#include <system_error>

namespace platform {

std::filesystem::path executable_path() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return path;
}

void set_application_id(const std::string&) {
    // Linux desktops group windows by the desktop entry's name; nothing to set per process.
}

long process_id() {
    return static_cast<long>(::getpid());
}

}  // namespace platform
