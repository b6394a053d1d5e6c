#include "batch/same_file.hpp"

#include <filesystem>
#include <system_error>

#include "config/paths.hpp"
#include "platform/files.hpp"

namespace batch {

std::string same_file_key(const std::string& path_text) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path = config::path_from_utf8(path_text);
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        absolute = path;
    }
    fs::path resolved = fs::weakly_canonical(absolute, error);
    if (error) {
        resolved = absolute.lexically_normal();
    }
    return config::path_to_utf8(platform::file_system_name_key(resolved));
}

}  // namespace batch
