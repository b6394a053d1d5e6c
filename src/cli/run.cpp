#include "cli/run.hpp"

#include <cstdio>
#include <string>

#include <fmt/format.h>

#include "cli/args.hpp"
#include "cli/modes.hpp"
#include "cli/usage.hpp"
#include "config/config.hpp"
#include "config/log.hpp"
#include "config/version.hpp"
#include "platform/process_identity.hpp"
#include "styles/styles.hpp"

namespace cli {

namespace {

void _set_appid() {
    platform::set_application_id(std::string(config::APP_ID_PREFIX) +
                                 std::string(config::APP_VERSION));
}

// Stands in for the dashboard until it exists; a dashboard without a display ends the same way.
int start_dashboard() {
    std::fputs(usage_text().c_str(), stderr);
    std::fputs(
        "\nNo files given: this build has no dashboard (it needs Qt, which was not found when "
        "the program was built). Pass one or more CSV files.\n",
        stderr);
    return EXIT_CANNOT_START;
}

config::Settings run_settings_with(const config::Settings& overrides) {
    config::Settings settings = config::get_config();
    for (const auto& [key, value] : overrides.items()) {
        settings[key] = value;
    }
    return settings;
}

int run_mode(const ParsedArgs& args, const config::Settings& settings) {
    if (args.mode == MODE_BATCH) {
        config::log_info(
            fmt::format("Starte Batch-Konvertierung für {} Dateien...", args.paths.size()));
        return run_batch_mode(args.paths, settings);
    }
    if (args.mode == MODE_MERGE_TABS || args.mode == MODE_MERGE_APPEND) {
        const char* file_name =
            args.mode == MODE_MERGE_TABS ? "merged_tabs.xlsx" : "merged_append.xlsx";
        const auto target =
            merge_target(config::setting_text(settings, "output_directory", ""), file_name);
        return run_merge_mode(args.paths, args.mode, target, settings);
    }
    return run_single_mode(args.paths, settings);
}

}  // namespace

int run(const std::vector<std::string>& argv) {
    _set_appid();
    const ParsedArgs args = _parse_args(argv);
    // Asking for help or the version leaves no trace: no log, no config.json.
    if (args.help_requested) {
        std::fputs(usage_text().c_str(), stdout);
        return EXIT_ALL_SUCCEEDED;
    }
    if (args.version_requested) {
        std::puts(version_text().c_str());
        return EXIT_ALL_SUCCEEDED;
    }
    config::setup_logging();
    if (args.paths.empty()) {
        config::log_info("Starte Dashboard...");
        return start_dashboard();
    }
    const config::Settings settings = run_settings_with(args.overrides);
    styles::STYLES_DATA();
    return run_mode(args, settings);
}

}  // namespace cli
