#include <cstdio>
#include <string>
#include <vector>

#include "app/dashboard_loader.hpp"
#include "app/startup.hpp"
#include "app/windowed_program.hpp"
#include "cli/args.hpp"
#include "cli/run.hpp"
#include "cli/wildcards.hpp"
#ifdef ORVANTA_NATIVE_DASHBOARD
#include "gui_win32/run_dashboard.hpp"
#endif
#include "platform/command_line.hpp"
#include "platform/console.hpp"
#include "platform/desktop.hpp"

namespace {

#ifndef ORVANTA_CONSOLE_TWIN
// A windowed start (from Explorer or a shortcut) has no console to read stderr in: the reason
// goes into a box there.
int report_dashboard_unavailable(std::string_view reason) {
    if (platform::started_without_console()) {
        platform::desktop().show_error_box(std::string(reason), "Orvanta");
        return app::EXIT_CANNOT_START;
    }
    return cli::report_dashboard_unavailable(reason);
}
#endif

// Paths run the command line; none open the dashboard.
int run_program(const std::vector<std::string>& arguments) {
    cli::ParsedArgs args = cli::_parse_args(arguments);
    if (const auto answered = cli::answer_info_request(args)) {
        return *answered;
    }
    if (platform::program_expands_wildcards()) {
        args.paths = cli::expand_wildcards(args.paths);
    }
    // A mistyped option (--merge-tab) would otherwise change the run without a word.
    if (const std::string warning = cli::unknown_options_warning(args); !warning.empty()) {
        std::fprintf(stderr, "%s\n", warning.c_str());
    }
    if (!args.paths.empty()) {
        app::start_up();
        return cli::run_modes(args);
    }
#ifdef ORVANTA_CONSOLE_TWIN
    return app::open_window_through_windowed_program(arguments, cli::report_dashboard_unavailable);
#elif defined(ORVANTA_NATIVE_DASHBOARD)
    (void)arguments;
    return gui_win32::run_dashboard(report_dashboard_unavailable);
#else
    return app::start_dashboard(arguments, report_dashboard_unavailable);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    platform::ensure_standard_streams_open();
    platform::prepare_console();
    return run_program(platform::utf8_arguments(argc, argv));
}
