// Excel tables: the names Excel insists on and the table part's XML.
//
// Pure functions without state: safe to call from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xlsx::detail {

struct TableDefinition {
    uint32_t id = 0;  // unique in the workbook; also names the table ("Table<id>") and its part
    uint32_t first_row = 0;
    uint32_t last_row = 0;
    uint32_t first_col = 0;
    uint32_t last_col = 0;
    std::vector<std::string> column_names;  // already unique and non-empty
    std::string style_name;                 // already without blanks; empty: no style
    bool autofilter = true;
};

// Excel refuses a table whose column names repeat (ignoring case) or are empty, and repairs the
// file by renaming them. The same renaming is done here up front: an empty name at position i
// (1-based) becomes "Column<i>", a repeated name gets the smallest number from 2 that makes it
// unique ("Name2", "Name3"; after an underscore when the name ends in a digit: "1_2", "Column1_2"),
// and generated names never take a name given elsewhere in the list.
std::vector<std::string> make_unique_column_names(const std::vector<std::string>& names);

// The style name as the format spells it: every blank (U+0020) removed.
std::string remove_blanks(std::string_view text);

std::string table_xml(const TableDefinition& table);

}  // namespace xlsx::detail
