#include "config/paths.hpp"

#include <mutex>
#include <optional>

#include "platform/process_identity.hpp"

namespace config {

namespace {

std::mutex base_dir_mutex;
std::optional<std::string> base_dir_value;

bool is_separator(char c) {
    return c == '/' || c == '\\';
}

// A root ("/", "C:\") keeps its separator: without it "C:" would mean the drive's current
// folder and "" the working directory.
std::string strip_trailing_separators(std::string directory) {
    while (directory.size() > 1 && is_separator(directory.back()) &&
           directory[directory.size() - 2] != ':') {
        directory.pop_back();
    }
    return directory.empty() ? std::string(".") : directory;
}

std::string directory_of_executable() {
    auto executable = platform::executable_path();
    if (executable.empty()) {
        return ".";
    }
    return strip_trailing_separators(path_to_utf8(executable.parent_path()));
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
    return path_to_utf8(path_from_utf8(get_base_dir()) / path_from_utf8(relative_path));
}

void set_base_dir_for_testing(const std::string& directory) {
    std::lock_guard lock(base_dir_mutex);
    base_dir_value = strip_trailing_separators(directory);
}

std::filesystem::path path_from_utf8(std::string_view text) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

std::string path_to_utf8(const std::filesystem::path& path) {
    auto text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

std::string file_name_utf8(std::string_view path) {
    return path_to_utf8(path_from_utf8(path).filename());
}

bool nothing_exists_at(const std::filesystem::path& path) {
    std::error_code error;
    auto status = std::filesystem::symlink_status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return true;
    }
    return !error && status.type() == std::filesystem::file_type::none;
}

bool nothing_to_read_at(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return status.type() == std::filesystem::file_type::not_found;
}

std::filesystem::path base_dir_file(std::string_view file_name) {
    return path_from_utf8(get_base_dir()) / path_from_utf8(file_name);
}

}  // namespace config
