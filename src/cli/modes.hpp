// The command line's conversion modes. Each returns the process's exit status:
//   0 every conversion of the run succeeded, 1 any failed, 2 the run could not start.
// The caller (cli::run) has loaded the run settings, built the style catalogue and logged the
// batch start line; the modes add nothing of that. Called on the main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/settings.hpp"

namespace cli {

inline constexpr int EXIT_ALL_SUCCEEDED = 0;
inline constexpr int EXIT_SOME_FAILED = 1;
inline constexpr int EXIT_CANNOT_START = 2;

// Where a merge writes: file_name in the working directory when output_directory is empty,
// file_name inside output_directory when that names an existing folder, else output_directory
// itself as the target file. UTF-8 in and out.
std::string merge_target(const std::string& output_directory, std::string_view file_name);

// Converts each path on its own, in order; a failed file does not stop the next.
int run_single_mode(const std::vector<std::string>& paths, const config::Settings& run_settings);

// Converts all paths concurrently.
int run_batch_mode(const std::vector<std::string>& paths, const config::Settings& run_settings);

// Merges all paths into target; mode is MODE_MERGE_TABS or MODE_MERGE_APPEND.
int run_merge_mode(const std::vector<std::string>& paths, const std::string& mode,
                   const std::string& target, const config::Settings& run_settings);

}  // namespace cli
