#include "cli/run.hpp"

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <fmt/format.h>

#include "app/startup.hpp"
#include "cli/modes.hpp"
#include "cli/standard_input.hpp"
#include "cli/terminal_notices.hpp"
#include "cli/usage.hpp"
#include "config/conversion_settings.hpp"
#include "config/log.hpp"
#include "platform/memory.hpp"
#include "platform/stop_signals.hpp"

namespace cli {

std::optional<int> answer_info_request(const ParsedArgs& args) {
    if (args.help_requested) {
        std::fputs(usage_text().c_str(), stdout);
        return app::EXIT_ALL_SUCCEEDED;
    }
    if (args.version_requested) {
        std::puts(version_text().c_str());
        return app::EXIT_ALL_SUCCEEDED;
    }
    return std::nullopt;
}

namespace {

// Set once by a stop request from outside (a signal); never destroyed, as the thread that
// receives the request may outlive main.
std::stop_source& outside_stop = *new std::stop_source;
std::atomic<int> stop_exit_status{0};

void stop_on_request_from_outside() {
    platform::stop_on_termination_requests([](int exit_status) {
        stop_exit_status.store(exit_status);
        config::log_info(fmt::format("Abbruch angefordert (Exit-Status {}).", exit_status));
        outside_stop.request_stop();
    });
}

int run_mode(const ParsedArgs& args, const std::stop_token& stop) {
    config::Settings run_settings = app::load_settings(args.overrides);
    const bool merge = args.mode == MODE_MERGE_TABS || args.mode == MODE_MERGE_APPEND;
    const std::string output_directory = config::conversion_settings(run_settings).output_directory;
    std::optional<std::string> target;
    if (merge) {
        target =
            merge_target(output_directory,
                         args.mode == MODE_MERGE_TABS ? "merged_tabs.xlsx" : "merged_append.xlsx");
    }

    // Lives until the mode has finished; its destruction removes the copy of standard input.
    std::unique_ptr<StandardInputCopy> standard_input;
    std::vector<std::string> paths = args.paths;
    if (names_standard_input(paths)) {
        if (refuse_standard_input(paths, merge)) {
            return app::EXIT_CANNOT_START;
        }
        standard_input =
            StandardInputCopy::take(standard_input_folder(output_directory, target), stop);
        if (!standard_input) {
            return app::EXIT_SOME_FAILED;
        }
        paths = with_standard_input_copy(std::move(paths), standard_input->path());
        run_settings[config::STANDARD_INPUT_COPY_KEY] = standard_input->path();
    }

    if (args.mode == MODE_BATCH) {
        config::log_info(fmt::format("Starte Batch-Konvertierung für {} Dateien...", paths.size()));
        return run_batch_mode(paths, run_settings, stop);
    }
    if (merge) {
        return run_merge_mode(paths, args.mode, *target, run_settings, stop);
    }
    return run_single_mode(paths, run_settings, stop);
}

}  // namespace

int run_modes(const ParsedArgs& args) {
    stop_on_request_from_outside();
    platform::keep_freed_memory_for_reuse();
    show_notices_on_stderr();
    const int exit_status = run_mode(args, outside_stop.get_token());
    const int stopped_with = stop_exit_status.load();
    return stopped_with != 0 ? stopped_with : exit_status;
}

int report_dashboard_unavailable(std::string_view reason) {
    std::fputs(usage_text().c_str(), stderr);
    // The reason may name the program's folder, which can hold any bytes.
    const std::string line = "\n" + config::escape_control_characters(reason) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return app::EXIT_CANNOT_START;
}

}  // namespace cli
