// Splitting the command line into input paths, a mode and settings overrides. Pure; thread-safe.
//
// Tokens are examined left to right:
//   --no-open        auto_open_explorer and auto_open_file become false
//   --batch, --merge-tabs, --merge-append
//                    the mode (a later one replaces an earlier one; default "single")
//   --style V        design_id = V            V is the next token, whatever it looks like;
//   --output V       output_directory = V     as the last token the option is ignored
//   --config V       _config_path = V (carried along, read by nobody)
//   --help, -h       usage requested          only as a token of its own, not as a value
//   --version        version requested
//   other "--..."    ignored, but kept in unknown_options so the user can be told
//   anything else    an input path, "-x" and "" included; not examined here
#pragma once

#include <string>
#include <vector>

#include "config/settings.hpp"

namespace cli {

inline constexpr const char* MODE_SINGLE = "single";
inline constexpr const char* MODE_BATCH = "batch";
inline constexpr const char* MODE_MERGE_TABS = "merge-tabs";
inline constexpr const char* MODE_MERGE_APPEND = "merge-append";

struct ParsedArgs {
    std::vector<std::string> paths;
    std::string mode = MODE_SINGLE;
    config::Settings overrides = config::Settings::object();
    bool help_requested = false;
    bool version_requested = false;
    std::vector<std::string> unknown_options;  // in the order given
};

// argv[0] is the program and is skipped.
ParsedArgs _parse_args(const std::vector<std::string>& argv);

// "Warnung: Unbekannte Option ignoriert: --merge-tab" (several joined by ", "), escaped for a
// terminal; empty when there are none.
std::string unknown_options_warning(const ParsedArgs& args);

}  // namespace cli
