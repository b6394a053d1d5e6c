// Excel tables: the names Excel insists on and the table part's XML.
//
// Pure functions without state: safe to call from any thread.
#pragma once

#include <cstddef>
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

// Excel's longest table column name, in UTF-16 units.
inline constexpr std::size_t MAX_COLUMN_NAME_UNITS = 255;

// Excel refuses a table whose column names repeat (ignoring case), are empty or are longer than
// 255 UTF-16 units, and repairs the file by renaming them. The same renaming is done here up
// front: a long name is cut to 255 units (never inside a character, so never inside a surrogate
// pair), an empty name at position i (1-based) becomes "Column<i>", a repeated name gets the
// smallest number from 2 that makes it unique ("Name2", "Name3"; after an underscore when the
// name ends in a digit: "1_2", "Column1_2"; a name at the limit is cut further to make room), and
// generated names never take a name given elsewhere in the list. Names are valid UTF-8.
std::vector<std::string> make_unique_column_names(const std::vector<std::string>& names);

// The style name as the format spells it: every blank (U+0020) removed.
std::string remove_blanks(std::string_view text);

std::string table_xml(const TableDefinition& table);

}  // namespace xlsx::detail
