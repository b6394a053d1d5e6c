// The small fixed parts of the package: content types, relationships, workbook and styles.
//
// Pure functions without state: safe to call from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xlsx::detail {

struct SheetEntry {
    std::string name;                 // valid sheet name (checked by the workbook)
    std::vector<uint32_t> table_ids;  // tables on this sheet, in order
};

// `shared_strings`: the package holds xl/sharedStrings.xml.
std::string content_types_xml(const std::vector<SheetEntry>& sheets, bool shared_strings);
std::string root_relationships_xml();
std::string workbook_xml(const std::vector<SheetEntry>& sheets);
std::string workbook_relationships_xml(const std::vector<SheetEntry>& sheets, bool shared_strings);
// The cell formats: 0 the default, WRAPPED_TEXT_STYLE text shown on the lines it holds (every
// workbook has it, so that a sheet's cells can take it while they stream, before anyone knows
// whether some text holds a line break), and FIRST_NUMBER_FORMAT_STYLE + k number_formats[k]
// (custom number formats 164 onwards). None sets a font, fill or border: the table style shows.
inline constexpr uint32_t WRAPPED_TEXT_STYLE = 1;
inline constexpr uint32_t FIRST_NUMBER_FORMAT_STYLE = 2;
std::string styles_xml(const std::vector<std::string>& number_formats = {});
// Relationships of sheet part `sheet`: rId<k> is its k-th table. Empty when it has no tables.
std::string sheet_relationships_xml(const SheetEntry& sheet);

}  // namespace xlsx::detail
