// The pieces of a worksheet part that are not cells: dimension, view with frozen panes, column
// widths, and the ends of the part.
//
// Pure functions without state: safe to call from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace xlsx::detail {

// The width Excel stores for `characters` characters of the default font (Calibri 11, whose
// widest digit is 7 pixels, plus 5 pixels of cell padding): the pixel width rounded to whole
// pixels and expressed in 1/256ths of a digit width, e.g. 8 characters -> 8.7109375.
double excel_stored_width(double characters);

struct SheetLayout {
    bool has_cells = false;
    uint32_t first_row = 0, last_row = 0, first_col = 0, last_col = 0;
    bool selected = false;  // the sheet shown when the workbook opens
    uint32_t freeze_row = 0;
    uint32_t freeze_col = 0;
    std::map<uint32_t, double> stored_widths;  // column -> stored width
};

std::string dimension_xml(const SheetLayout& layout);
std::string sheet_views_xml(const SheetLayout& layout);
std::string cols_xml(const SheetLayout& layout);
// Everything before the first row of <sheetData>.
std::string sheet_head_xml(const SheetLayout& layout);
// Everything after the last row; `table_count` table parts are referenced as rId1..rIdN.
// `text_meant_ranges` (a space-separated list of ranges) gets no "number stored as text" warning.
std::string sheet_tail_xml(std::size_t table_count, const std::string& text_meant_ranges = {});

}  // namespace xlsx::detail
