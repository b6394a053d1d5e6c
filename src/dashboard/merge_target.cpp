#include "dashboard/merge_target.hpp"

#include <filesystem>
#include <system_error>

#include "config/paths.hpp"

namespace dashboard {

namespace fs = std::filesystem;

namespace {

fs::path normal_absolute(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

}  // namespace

std::string absolute_target(const std::string& target) {
    const fs::path path = config::path_from_utf8(target);
    if (path.is_absolute()) {
        return target;
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return error ? target : config::path_to_utf8(absolute);
}

std::string input_named_by(const std::string& target, const std::vector<std::string>& inputs) {
    const fs::path target_path = config::path_from_utf8(target);
    std::error_code error;
    const bool target_exists = fs::exists(target_path, error);
    const fs::path normal_target = normal_absolute(target_path);
    for (const auto& input : inputs) {
        const fs::path input_path = config::path_from_utf8(input);
        if (target_exists) {
            std::error_code compare_error;
            if (fs::equivalent(target_path, input_path, compare_error) && !compare_error) {
                return input;
            }
            continue;
        }
        if (normal_absolute(input_path) == normal_target) {
            return input;
        }
    }
    return std::string();
}

}  // namespace dashboard
