// What the running process knows about itself: where its executable lives, and the identity the
// desktop shell groups its windows under. Thread-safe; neither call throws.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Absolute path of the running executable (Linux: the target of /proc/self/exe, Windows:
// GetModuleFileNameW). Empty when the system cannot tell.
std::filesystem::path executable_path();

// Sets the explicit application user model id (Windows); nothing to do on Linux. Failures are
// ignored.
void set_application_id(const std::string& app_id);

// The system's id of this process.
long process_id();

}  // namespace platform
