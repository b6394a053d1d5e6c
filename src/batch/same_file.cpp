#include "batch/same_file.hpp"

#include <filesystem>
#include <system_error>

#include "config/paths.hpp"
#include "platform/files.hpp"

namespace batch {

namespace {

// The absolute form of the path; the path as given when the system cannot tell.
std::filesystem::path absolute_of(const std::string& path_text) {
    std::error_code error;
    const std::filesystem::path path = config::path_from_utf8(path_text);
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute;
}

// The path with its links and dots resolved as far as it exists; its normalised form when that
// fails.
std::filesystem::path resolved(const std::filesystem::path& absolute) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : path;
}

std::string key_of(const std::filesystem::path& resolved_path) {
    return config::path_to_utf8(platform::file_system_name_key(resolved_path));
}

}  // namespace

std::string same_file_key(const std::string& path_text) {
    return key_of(resolved(absolute_of(path_text)));
}

std::string SameFileKeys::key(const std::string& path_text) {
    namespace fs = std::filesystem;
    const fs::path absolute = absolute_of(path_text);
    const fs::path name = absolute.filename();
    // An existing file may be a link to another place: resolved whole, as same_file_key does.
    std::error_code error;
    if (!absolute.is_absolute() || name.empty() || name == "." || name == ".." ||
        fs::status(absolute, error).type() != fs::file_type::not_found)
        return key_of(resolved(absolute));
    auto [folder, inserted] = resolved_folders_.try_emplace(absolute.parent_path());
    if (inserted)
        folder->second = resolved(folder->first);
    return key_of(folder->second / name);
}

}  // namespace batch
