#include "cli/modes.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "batch/batch_conversion.hpp"
#include "batch/conversion_chains.hpp"
#include "batch/merge_append.hpp"
#include "batch/merge_tabs.hpp"
#include "batch/merge_target.hpp"
#include "cli/args.hpp"
#include "cli/terminal_progress.hpp"
#include "config/conversion_settings.hpp"
#include "config/paths.hpp"
#include "converter/conversion.hpp"
#include "converter/output_path.hpp"

namespace cli {

std::string merge_target(const std::string& output_directory, std::string_view file_name) {
    if (output_directory.empty()) {
        std::error_code error;
        auto working_directory = std::filesystem::current_path(error);
        return config::path_to_utf8(working_directory / config::path_from_utf8(file_name));
    }
    const auto target = config::path_from_utf8(output_directory);
    std::error_code error;
    if (std::filesystem::is_directory(target, error)) {
        return config::path_to_utf8(target / config::path_from_utf8(file_name));
    }
    return batch::merge_target_file(output_directory).path;
}

int run_single_mode(const std::vector<std::string>& paths, const config::Settings& run_settings,
                    const std::stop_token& stop) {
    const config::ConversionSettings settings = config::conversion_settings(run_settings);
    // As in a batch: inputs that write one workbook are named in a warning, and a file named
    // twice (by any spelling) is converted once.
    converter::warn_if_output_directory_unusable(settings);
    const auto chains = batch::plan_conversion_chains(paths, settings);
    batch::warn_about_shared_workbooks(chains, settings);
    bool all_succeeded = true;
    for (const auto& path : batch::planned_inputs_in_list_order(paths, chains)) {
        if (stop.stop_requested()) {
            return app::EXIT_SOME_FAILED;
        }
        if (!converter::run_conversion(path, settings, stop)) {
            all_succeeded = false;
        }
    }
    return all_succeeded ? app::EXIT_ALL_SUCCEEDED : app::EXIT_SOME_FAILED;
}

int run_batch_mode(const std::vector<std::string>& paths, const config::Settings& run_settings,
                   const std::stop_token& stop) {
    TerminalProgress progress = TerminalProgress::on_stderr();
    batch::FileFinishedCallback on_file_finished;
    if (progress.active()) {
        on_file_finished = [&progress](const batch::FinishedFile& file) {
            progress.show(file.completed, file.total, file.input);
        };
    }
    const batch::BatchResult result =
        convert_batch_reporting_files(paths, run_settings, on_file_finished, stop);
    const auto succeeded = std::count_if(result.begin(), result.end(),
                                         [](const auto& entry) { return entry.succeeded; });
    progress.summary(batch_summary(static_cast<int>(result.size()), static_cast<int>(succeeded)));
    return static_cast<size_t>(succeeded) == result.size() ? app::EXIT_ALL_SUCCEEDED
                                                           : app::EXIT_SOME_FAILED;
}

int run_merge_mode(const std::vector<std::string>& paths, const std::string& mode,
                   const std::string& target, const config::Settings& run_settings,
                   const std::stop_token& stop) {
    TerminalProgress progress = TerminalProgress::on_stderr();
    int finished = 0;
    // Merges report in list order, so the n-th report is about the n-th path.
    const batch::ProgressCallback on_progress = [&](int completed, int total) {
        finished = completed;
        progress.show(completed, total, paths[static_cast<size_t>(completed - 1)]);
    };
    const std::optional<std::string> written =
        mode == MODE_MERGE_TABS
            ? batch::merge_to_tabs(paths, target, run_settings, on_progress, stop)
            : batch::merge_append(paths, target, run_settings, on_progress, stop);
    progress.summary(
        merge_summary(static_cast<int>(paths.size()), finished, written.has_value(), target));
    return written ? app::EXIT_ALL_SUCCEEDED : app::EXIT_SOME_FAILED;
}

}  // namespace cli
