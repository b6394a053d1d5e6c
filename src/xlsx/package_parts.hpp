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
// Cell format k + 1 shows number_formats[k] (custom number formats 164 onwards).
std::string styles_xml(const std::vector<std::string>& number_formats = {});
// Relationships of sheet part `sheet`: rId<k> is its k-th table. Empty when it has no tables.
std::string sheet_relationships_xml(const SheetEntry& sheet);

}  // namespace xlsx::detail
