#include "batch/same_file.hpp"

#include <filesystem>
#include <system_error>

#include "config/paths.hpp"
#include "platform/files.hpp"

namespace batch {

namespace {

// The path with its links and dots resolved as far as it exists; its normalised form when that
// fails.
std::filesystem::path resolved(const std::filesystem::path& absolute) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : path;
}

}  // namespace

std::string same_file_key(const std::string& path_text) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path = config::path_from_utf8(path_text);
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        absolute = path;
    }
    return config::path_to_utf8(platform::file_system_name_key(resolved(absolute)));
}

std::string SameFileKeys::key(const std::string& path_text) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path absolute = fs::absolute(config::path_from_utf8(path_text), error);
    const fs::path name = absolute.filename();
    if (error || name.empty() || name == "." || name == "..")
        return same_file_key(path_text);
    // An existing file may be a link to another place: resolved whole, as same_file_key does.
    const fs::file_status status = fs::status(absolute, error);
    if (status.type() != fs::file_type::not_found)
        return same_file_key(path_text);
    auto [folder, inserted] = resolved_folders_.try_emplace(absolute.parent_path());
    if (inserted)
        folder->second = resolved(folder->first);
    return config::path_to_utf8(platform::file_system_name_key(folder->second / name));
}

}  // namespace batch
