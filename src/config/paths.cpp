#include "config/paths.hpp"

#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/process_identity.hpp"

namespace {

std::mutex base_dir_mutex;
std::optional<std::string> base_dir_value;

std::string strip_trailing_separators(std::string directory) {
    while (directory.size() > 1 && (directory.back() == '/' || directory.back() == '\\')) {
        directory.pop_back();
    }
    return directory.empty() ? std::string(".") : directory;
}

std::string directory_of_executable() {
    auto executable = platform::executable_path();
    if (executable.empty()) {
        return ".";
    }
    return strip_trailing_separators(executable.parent_path().string());
}

}  // namespace

std::string get_base_dir() {
    std::lock_guard lock(base_dir_mutex);
    if (!base_dir_value) {
        base_dir_value = directory_of_executable();
    }
    return *base_dir_value;
}

std::string get_resource_path(const std::string& relative_path) {
    return (std::filesystem::path(get_base_dir()) / relative_path).string();
}

void set_base_dir_for_testing(const std::string& directory) {
    std::lock_guard lock(base_dir_mutex);
    base_dir_value = strip_trailing_separators(directory);
}
