#include "xlsx/table.hpp"

#include <unordered_set>

#include "xlsx/utf8.hpp"
#include "xlsx/xml_escape.hpp"

namespace xlsx::detail {

namespace {

// The longest start of `text` of at most `units` UTF-16 units, never splitting a character (so
// never a surrogate pair). `text` is valid UTF-8.
std::string cut_to_units(const std::string& text, std::size_t units) {
    return text.substr(0, measure_utf16(text, units).cut_bytes);
}

}  // namespace

std::vector<std::string> make_unique_column_names(const std::vector<std::string>& given) {
    std::vector<std::string> names;
    names.reserve(given.size());
    for (const auto& name : given)
        names.push_back(cut_to_units(name, MAX_COLUMN_NAME_UNITS));
    // First come, first kept: every name's first occurrence stays as it is.
    std::unordered_set<std::string> taken;
    std::vector<bool> keep(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && taken.insert(fold_case(names[i])).second)
            keep[i] = true;
    }
    std::vector<std::string> result(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (keep[i]) {
            result[i] = names[i];
            continue;
        }
        const std::string base = names[i].empty() ? "Column" + std::to_string(i + 1) : names[i];
        // A number glued to a name that ends in a digit would read as another value ("1" and "12").
        const bool ends_in_digit = base.back() >= '0' && base.back() <= '9';
        const std::string separator = ends_in_digit ? "_" : "";
        std::string candidate = base;
        for (std::size_t suffix = 2; !taken.insert(fold_case(candidate)).second; ++suffix) {
            // The number goes at the end even of a name at the length limit: the name gives way.
            const std::string ending = separator + std::to_string(suffix);
            candidate = cut_to_units(base, MAX_COLUMN_NAME_UNITS - ending.size()) + ending;
        }
        result[i] = candidate;
    }
    return result;
}

std::string remove_blanks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (c != ' ')
            result += c;
    }
    return result;
}

std::string table_xml(const TableDefinition& table) {
    const std::string ref =
        range_reference(table.first_row, table.first_col, table.last_row, table.last_col);
    const std::string id = std::to_string(table.id);
    std::string xml;
    xml.reserve(512 + table.column_names.size() * 48);
    xml += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    xml += "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"" + id +
           "\" name=\"Table" + id + "\" displayName=\"Table" + id + "\" ref=\"" + ref +
           "\" totalsRowShown=\"0\">";
    if (table.autofilter)
        xml += "<autoFilter ref=\"" + ref + "\"/>";
    xml += "<tableColumns count=\"" + std::to_string(table.column_names.size()) + "\">";
    for (std::size_t i = 0; i < table.column_names.size(); ++i) {
        xml += "<tableColumn id=\"" + std::to_string(i + 1) + "\" name=\"";
        append_escaped_attribute(xml, table.column_names[i]);
        xml += "\"/>";
    }
    xml += "</tableColumns><tableStyleInfo ";
    if (!table.style_name.empty()) {
        xml += "name=\"";
        append_escaped_attribute(xml, table.style_name);
        xml += "\" ";
    }
    xml +=
        "showFirstColumn=\"0\" showLastColumn=\"0\" showRowStripes=\"1\" "
        "showColumnStripes=\"0\"/></table>";
    return xml;
}

}  // namespace xlsx::detail
