// The command line as a front end: answering --help / --version, and running a conversion mode
// over the input paths once start-up (app/startup.hpp) is done. Called on the main thread.
#pragma once

#include <optional>
#include <string_view>

#include "cli/args.hpp"

namespace cli {

// Prints the usage or the version when the arguments ask for it and returns the exit status;
// nothing otherwise. Asking leaves no trace: no log, no config.json.
std::optional<int> answer_info_request(const ParsedArgs& args);

// Loads the run settings (config.json with the command line's overrides), then runs the mode
// over args.paths and returns the exit status (see modes.hpp). SIGINT, SIGTERM and SIGHUP (on
// Windows the console's Ctrl+C, Ctrl+Break and close) stop the run and give the exit status 130,
// 143 or 129; SIGPIPE is ignored. Call before any other thread is started.
int run_modes(const ParsedArgs& args);

// For a start without input paths where the dashboard cannot open: the usage and `reason` on
// stderr, exit status 2.
int report_dashboard_unavailable(std::string_view reason);

}  // namespace cli
