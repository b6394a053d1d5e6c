/*
 * Answers which program path the integration registers: the override when one is set, otherwise
 * the running executable's path as UTF-8. One mutex guards the override for both the reader and
 * the setter.
 */
#include <mutex>

#include "config/paths.hpp"
#include "integration/integration.hpp"
#include "platform/process_identity.hpp"

namespace integration {

namespace {

std::mutex exe_override_mutex;
std::optional<std::string> exe_override;

}  // namespace

std::string get_exe_path() {
    {
        std::lock_guard lock(exe_override_mutex);
        if (exe_override) {
            return *exe_override;
        }
    }
    return config::path_to_utf8(platform::executable_path());
}

void set_exe_path_for_testing(std::optional<std::string> path) {
    std::lock_guard lock(exe_override_mutex);
    exe_override = std::move(path);
}

}  // namespace integration
