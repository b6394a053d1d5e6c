// What the single view's preview shows: the header and the first rows of a file, or the sample
// table when there is no file to show, and the read that gets them from a file.
//
// read_preview_content() touches nothing of the window: it takes the path and a copy of the
// settings, so it runs on any thread, several at once.
#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "config/conversion_settings.hpp"

namespace dashboard {

// What the read found, for the line under the preview's title.
struct PreviewFacts {
    bool file_found = false;  // something is at the path
    std::string encoding;     // as the reader names it: "utf-8-sig", "cp1252", ...
    char delimiter = ';';
    std::size_t lines_above = 0;  // lines before the table, kept apart from it
    bool no_header_row = false;   // the first line is data: the columns have generated names
    std::size_t columns = 0;      // of the whole table; at most 6 are shown
    bool operator==(const PreviewFacts&) const = default;
};

struct PreviewContent {
    // Row 0 is the header row; empty: the file shows nothing (the sample table stands instead).
    std::vector<std::vector<std::string>> cells;
    // Beside each cell: whether it holds a number or date (shown right-aligned, as a sheet does).
    std::vector<std::vector<bool>> values;
    PreviewFacts facts;
    bool operator==(const PreviewContent&) const = default;
};

// The table shown while no file's rows are there.
const PreviewContent& sample_preview();

// A preview cell's text: past `limit` code points, its first limit - 3 followed by "...".
std::string cut_cell_text(std::string_view utf8, std::size_t limit = 30);

// The header and at most 5 data rows of at most 6 columns, each value in the text a sheet shows
// for it (typed by the rows shown when `settings.detect_values`). Nothing for a path that names
// nothing and for a file without columns. Throws what the reader throws: csv::ReadStopped once
// `stop` is requested, and the failure to read the file.
PreviewContent read_preview_content(const std::string& path,
                                    const config::ConversionSettings& settings,
                                    const std::stop_token& stop);

}  // namespace dashboard
