/*
 * Sorts the command line's tokens in one pass into a mode, overrides, flags, paths and unknown
 * options. Parsing itself reports nothing; a second function words the warning about unknown
 * options. The names of stored settings come from StoredSettings members through key_of, so they
 * are not spelled out here.
 */
#include "cli/args.hpp"

#include <string_view>

#include "config/log.hpp"
#include "config/stored_settings.hpp"

namespace cli {

namespace {

// Options that take the next token as their value, and the setting the value goes to.
std::string_view setting_of_valued_option(std::string_view token) {
    if (token == "--style") {
        return config::key_of(&config::StoredSettings::design_id);
    }
    if (token == "--output") {
        return config::key_of(&config::StoredSettings::output_directory);
    }
    if (token == "--config") {
        return "_config_path";
    }
    // An empty key tells the parser that the token takes no value.
    return {};
}

}  // namespace

ParsedArgs _parse_args(const std::vector<std::string>& argv) {
    ParsedArgs parsed;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string& token = argv[i];
        if (const std::string_view key = setting_of_valued_option(token); !key.empty()) {
            if (i + 1 < argv.size()) {
                // Advancing i consumes the value, so it is not examined as a token: "--output
                // --batch" stores "--batch" as the directory and leaves the mode alone. With
                // nothing following, no override is stored and the option does not count as
                // unknown.
                parsed.overrides[std::string(key)] = argv[++i];
            }
        } else if (token == "--no-open") {
            parsed.overrides[std::string(
                config::key_of(&config::StoredSettings::auto_open_explorer))] = false;
            parsed.overrides[std::string(config::key_of(&config::StoredSettings::auto_open_file))] =
                false;
        } else if (token == "--as-text") {
            parsed.overrides[std::string(config::key_of(&config::StoredSettings::detect_values))] =
                false;
        } else if (token == "--batch") {
            parsed.mode = MODE_BATCH;
        } else if (token == "--merge-tabs") {
            parsed.mode = MODE_MERGE_TABS;
        } else if (token == "--merge-append") {
            // "-h" has to be tested before the path branch, where its single dash would make it an
            // input file.
            parsed.mode = MODE_MERGE_APPEND;
        } else if (token == "--help" || token == "-h") {
            parsed.help_requested = true;
        } else if (token == "--version") {
            parsed.version_requested = true;
        } else if (!token.starts_with("--")) {
            parsed.paths.push_back(token);
        } else {
            // A bare "--" lands here as well and does not end the options, so a "--batch" after it
            // still sets the mode.
            parsed.unknown_options.push_back(token);
        }
    }
    return parsed;
}

std::string unknown_options_warning(const ParsedArgs& args) {
    if (args.unknown_options.empty()) {
        return {};
    }
    std::string options;
    for (const auto& option : args.unknown_options) {
        options += (options.empty() ? "" : ", ") + option;
    }
    const char* label = args.unknown_options.size() == 1 ? "Unbekannte Option ignoriert: "
                                                         : "Unbekannte Optionen ignoriert: ";
    return "Warnung: " + config::escape_control_characters(label + options);
}

}  // namespace cli
