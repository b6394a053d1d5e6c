// The text a spreadsheet shows for a typed value under its display format, for the dashboard's
// preview: the separators are the file's own (a decimal comma column groups with dots), so the
// preview reads as the workbook does in the locale the file was written for.
//
// Pure functions: safe on any thread.
#pragma once

#include <optional>
#include <string>

#include "xlsx/value_reading.hpp"

namespace xlsx {

// `cell` as read by read_value under a rule whose decimal mark is `mark` (none: a dot).
// Text cells give an empty string: they show as the file wrote them.
std::string display_text(const CellValue& cell, std::optional<DecimalMark> mark);

}  // namespace xlsx
