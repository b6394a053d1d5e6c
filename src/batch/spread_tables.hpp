// Tables longer than a sheet holds go on over further sheets; what a run tells its caller of them,
// so that the end of a run can say so beside the log's WARNING.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace batch {

// A table that went on over further sheets: the input it came from (for the append merge, whose
// inputs share one table, the sheet's name) and the sheets it took, two or more.
struct SpreadTable {
    std::string source;
    std::size_t sheets = 0;
    // The sheets by name, where a merge gave them: another input's sheet may hold the name a
    // further sheet would have had ("data (2)"), so the names say which sheets are the table's.
    std::vector<std::string> sheet_names = {};
    bool operator==(const SpreadTable&) const = default;
};

// A merge's finished workbook: its path and the tables on it that took more than one sheet.
struct MergedWorkbook {
    // Implicit, so that an engine returning only the path still serves.
    MergedWorkbook(std::string written_path, std::vector<SpreadTable> spread_tables = {})
        : path(std::move(written_path)), spread(std::move(spread_tables)) {}
    std::string path;
    std::vector<SpreadTable> spread;
};

}  // namespace batch
