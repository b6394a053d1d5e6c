#include "cli/args.hpp"

#include <string_view>

namespace cli {

namespace {

// Options that take the next token as their value, and the setting the value goes to.
const char* setting_of_valued_option(std::string_view token) {
    if (token == "--style") {
        return "design_id";
    }
    if (token == "--output") {
        return "output_directory";
    }
    if (token == "--config") {
        return "_config_path";
    }
    return nullptr;
}

}  // namespace

ParsedArgs _parse_args(const std::vector<std::string>& argv) {
    ParsedArgs parsed;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        const std::string& token = argv[i];
        if (const char* key = setting_of_valued_option(token)) {
            if (i + 1 < argv.size()) {
                parsed.overrides[key] = argv[++i];
            }
        } else if (token == "--no-open") {
            parsed.overrides["auto_open_explorer"] = false;
            parsed.overrides["auto_open_file"] = false;
        } else if (token == "--as-text") {
            parsed.overrides["detect_values"] = false;
        } else if (token == "--batch") {
            parsed.mode = MODE_BATCH;
        } else if (token == "--merge-tabs") {
            parsed.mode = MODE_MERGE_TABS;
        } else if (token == "--merge-append") {
            parsed.mode = MODE_MERGE_APPEND;
        } else if (token == "--help" || token == "-h") {
            parsed.help_requested = true;
        } else if (token == "--version") {
            parsed.version_requested = true;
        } else if (!token.starts_with("--")) {
            parsed.paths.push_back(token);
        }
    }
    return parsed;
}

}  // namespace cli
