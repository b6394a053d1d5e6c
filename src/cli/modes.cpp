#include "cli/modes.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "config/paths.hpp"
#include "converter/conversion.hpp"

namespace cli {

namespace {

int report_unavailable(const char* what) {
    std::fprintf(stderr, "orvanta: %s is not available yet in this build.\n", what);
    return EXIT_CANNOT_START;
}

}  // namespace

std::string merge_target(const std::string& output_directory, std::string_view file_name) {
    if (output_directory.empty()) {
        std::error_code error;
        auto working_directory = std::filesystem::current_path(error);
        return path_to_utf8(working_directory / path_from_utf8(file_name));
    }
    const auto target = path_from_utf8(output_directory);
    std::error_code error;
    if (std::filesystem::is_directory(target, error)) {
        return path_to_utf8(target / path_from_utf8(file_name));
    }
    return output_directory;
}

int run_single_mode(const std::vector<std::string>& paths, const Settings& run_settings) {
    bool all_succeeded = true;
    for (const auto& path : paths) {
        if (!run_conversion(path, &run_settings)) {
            all_succeeded = false;
        }
    }
    return all_succeeded ? EXIT_ALL_SUCCEEDED : EXIT_SOME_FAILED;
}

int run_batch_mode(const std::vector<std::string>&, const Settings&) {
    return report_unavailable("the batch conversion");
}

int run_merge_mode(const std::vector<std::string>&, const std::string&, const std::string&,
                   const Settings&) {
    return report_unavailable("merging");
}

}  // namespace cli
