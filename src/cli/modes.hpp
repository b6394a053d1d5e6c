// The command line's conversion modes. Each returns the process's exit status:
//   app::EXIT_ALL_SUCCEEDED (0) every conversion of the run succeeded, app::EXIT_SOME_FAILED (1)
//   any failed.
// The caller (cli::run_modes) has loaded the run settings, built the style catalogue and logged the
// batch start line; the modes add nothing of that. Called on the main thread.
#pragma once

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.hpp"
#include "config/settings.hpp"

namespace cli {

// Where a merge writes: file_name in the working directory when output_directory is empty,
// file_name inside output_directory when that names an existing folder, else output_directory
// itself as the target file, ".xlsx" added to a name without an extension. UTF-8 in and out.
std::string merge_target(const std::string& output_directory, std::string_view file_name);

// A stop request (Ctrl+C) ends each mode as the dashboard's stop does: the work under way is
// abandoned without a trace and nothing further starts.

// Converts each path on its own, in order; a failed file does not stop the next.
int run_single_mode(const std::vector<std::string>& paths, const config::Settings& run_settings,
                    const std::stop_token& stop = {});

// Converts all paths concurrently.
int run_batch_mode(const std::vector<std::string>& paths, const config::Settings& run_settings,
                   const std::stop_token& stop = {});

// Merges all paths into target; mode is MODE_MERGE_TABS or MODE_MERGE_APPEND.
int run_merge_mode(const std::vector<std::string>& paths, const std::string& mode,
                   const std::string& target, const config::Settings& run_settings,
                   const std::stop_token& stop = {});

}  // namespace cli
