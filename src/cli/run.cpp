#include "cli/run.hpp"

#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "app/startup.hpp"
#include "cli/modes.hpp"
#include "cli/terminal_notices.hpp"
#include "cli/usage.hpp"
#include "config/conversion_settings.hpp"
#include "config/log.hpp"
#include "platform/memory.hpp"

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

int run_modes(const ParsedArgs& args) {
    platform::keep_freed_memory_for_reuse();
    show_notices_on_stderr();
    const config::Settings run_settings = app::load_settings(args.overrides);
    if (args.mode == MODE_BATCH) {
        config::log_info(
            fmt::format("Starte Batch-Konvertierung für {} Dateien...", args.paths.size()));
        return run_batch_mode(args.paths, run_settings);
    }
    if (args.mode == MODE_MERGE_TABS || args.mode == MODE_MERGE_APPEND) {
        const char* file_name =
            args.mode == MODE_MERGE_TABS ? "merged_tabs.xlsx" : "merged_append.xlsx";
        const auto target =
            merge_target(config::conversion_settings(run_settings).output_directory, file_name);
        return run_merge_mode(args.paths, args.mode, target, run_settings);
    }
    return run_single_mode(args.paths, run_settings);
}

int report_dashboard_unavailable(std::string_view reason) {
    std::fputs(usage_text().c_str(), stderr);
    std::fprintf(stderr, "\n%.*s\n", static_cast<int>(reason.size()), reason.data());
    return app::EXIT_CANNOT_START;
}

}  // namespace cli
