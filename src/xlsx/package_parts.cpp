#include "xlsx/package_parts.hpp"

#include "xlsx/xml_escape.hpp"

namespace xlsx::detail {

namespace {

constexpr const char* DECLARATION =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* RELATIONSHIPS_NAMESPACE =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* DOCUMENT_RELATIONSHIP_TYPE =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string relationship(std::size_t id, const char* type, const std::string& target) {
    return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" +
           DOCUMENT_RELATIONSHIP_TYPE + type + "\" Target=\"" + target + "\"/>";
}

}  // namespace

std::string content_types_xml(const std::vector<SheetEntry>& sheets, bool shared_strings) {
    std::string xml = DECLARATION;
    xml +=
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/"
        "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        xml += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i + 1) +
               ".xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    }
    if (shared_strings) {
        xml +=
            "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
    }
    for (const SheetEntry& sheet : sheets) {
        for (uint32_t id : sheet.table_ids) {
            xml += "<Override PartName=\"/xl/tables/table" + std::to_string(id) +
                   ".xml\" ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.spreadsheetml.table+xml\"/>";
        }
    }
    xml += "</Types>";
    return xml;
}

std::string root_relationships_xml() {
    return std::string(DECLARATION) + "<Relationships xmlns=\"" + RELATIONSHIPS_NAMESPACE + "\">" +
           relationship(1, "officeDocument", "xl/workbook.xml") + "</Relationships>";
}

std::string workbook_xml(const std::vector<SheetEntry>& sheets) {
    std::string xml = DECLARATION;
    xml +=
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        xml += "<sheet name=\"";
        append_escaped_attribute(xml, sheets[i].name);
        xml += "\" sheetId=\"" + number + "\" r:id=\"rId" + number + "\"/>";
    }
    xml += "</sheets></workbook>";
    return xml;
}

std::string workbook_relationships_xml(const std::vector<SheetEntry>& sheets, bool shared_strings) {
    std::string xml =
        std::string(DECLARATION) + "<Relationships xmlns=\"" + RELATIONSHIPS_NAMESPACE + "\">";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        xml +=
            relationship(i + 1, "worksheet", "worksheets/sheet" + std::to_string(i + 1) + ".xml");
    }
    xml += relationship(sheets.size() + 1, "styles", "styles.xml");
    if (shared_strings)
        xml += relationship(sheets.size() + 2, "sharedStrings", "sharedStrings.xml");
    xml += "</Relationships>";
    return xml;
}

std::string styles_xml(const std::vector<std::string>& number_formats) {
    // Custom number formats are numbered from 164 on; lower ids are Excel's built-in ones.
    constexpr std::size_t FIRST_CUSTOM_FORMAT = 164;
    std::string formats;
    std::string cell_formats =
        "<cellXfs count=\"" + std::to_string(number_formats.size() + FIRST_NUMBER_FORMAT_STYLE) +
        "\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyAlignment=\"1\"><alignment wrapText=\"1\"/></xf>";
    if (!number_formats.empty()) {
        formats = "<numFmts count=\"" + std::to_string(number_formats.size()) + "\">";
        for (std::size_t k = 0; k < number_formats.size(); ++k) {
            const std::string id = std::to_string(FIRST_CUSTOM_FORMAT + k);
            formats += "<numFmt numFmtId=\"" + id + "\" formatCode=\"";
            append_escaped_attribute(formats, number_formats[k]);
            formats += "\"/>";
            cell_formats += "<xf numFmtId=\"" + id +
                            "\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                            "applyNumberFormat=\"1\"/>";
        }
        formats += "</numFmts>";
    }
    cell_formats += "</cellXfs>";
    return std::string(DECLARATION) +
           "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
           formats +
           "<fonts count=\"1\"><font><sz val=\"11\"/><color rgb=\"FF000000\"/>"
           "<name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
           "</borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
           "</cellStyleXfs>" +
           cell_formats +
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
           "</cellStyles><dxfs count=\"0\"/>"
           "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" "
           "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
}

std::string sheet_relationships_xml(const SheetEntry& sheet) {
    if (sheet.table_ids.empty())
        return {};
    std::string xml =
        std::string(DECLARATION) + "<Relationships xmlns=\"" + RELATIONSHIPS_NAMESPACE + "\">";
    for (std::size_t k = 0; k < sheet.table_ids.size(); ++k) {
        xml += relationship(k + 1, "table",
                            "../tables/table" + std::to_string(sheet.table_ids[k]) + ".xml");
    }
    xml += "</Relationships>";
    return xml;
}

}  // namespace xlsx::detail
