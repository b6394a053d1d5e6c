/*
 * Supplies the usage and version texts as strings and leaves the printing to the caller. The usage
 * is one fixed literal, so a changed mode, option or exit status has to be edited here by hand,
 * while the version number comes from the config constant.
 */
#include "cli/usage.hpp"

#include <fmt/format.h>

#include "config/version.hpp"

namespace cli {

std::string usage_text() {
    // In a raw string quotes and backslashes stand as they are. The text starts right after the
    // opening parenthesis, so no empty line comes first, and the break before the closing one is
    // the final line end.
    return R"(Usage: orvanta [MODE] [OPTIONS] FILE.csv...

Converts CSV files into Excel workbooks. Settings come from config.json beside the program;
the options below override them for this run only. Without files the dashboard opens.

Modes (the last one given wins):
  (none)            one workbook per file, converted one after the other
  --batch           one workbook per file, all files converted concurrently
  --merge-tabs      one workbook merged_tabs.xlsx with one sheet per file
  --merge-append    one workbook merged_append.xlsx with all rows in the sheet "Merged Data"

Options:
  --no-open         neither reveal nor open the new workbooks
  --as-text         write every value as text exactly as in the file (no numbers or dates)
  --style ID        table design (blue_std, grey, none, blue_prem, darkblue, green, orange,
                    red, custom_input, custom)
  --output PATH     output folder; for a merge an existing folder or the target file
  --config PATH     accepted and ignored (settings always come from config.json)
  -h, --help        show this text
  --version         show the version

Each option value is the next argument, whatever it looks like. Other arguments starting with
"--" are ignored; every other argument is a file (write ./-h for a file named -h).

Exit status: 0 every conversion succeeded, 1 any conversion failed, 2 the run could not start.
)";
}

std::string version_text() {
    // Unlike the usage text, this one carries no line break at its end.
    return fmt::format("Orvanta {}", config::APP_VERSION);
}

}  // namespace cli
