/*
 * Builds the worksheet XML before and after the rows from a SheetLayout. sheet_head_xml joins the
 * dimension, view and column pieces and leaves <sheetData> open; sheet_tail_xml closes it, so the
 * rows must be written between the two. Columns in the layout count from zero, while <col> counts
 * from one. The elements follow the order the worksheet schema prescribes.
 */
#include "xlsx/sheet_parts.hpp"

#include <charconv>
#include <cmath>

#include "xlsx/xml_escape.hpp"

namespace xlsx::detail {

namespace {

constexpr double MAX_DIGIT_WIDTH_PIXELS = 7.0;
constexpr double PADDING_PIXELS = 5.0;

// to_chars gives the shortest digits that read back as the same double, with a point as separator
// in any locale; 32 bytes hold the longest such form.
std::string format_double(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

double excel_stored_width(double characters) {
    double pixels;
    if (characters < 1.0) {
        // Below one character Excel scales the padding with the width.
        pixels = std::trunc(characters * (MAX_DIGIT_WIDTH_PIXELS + PADDING_PIXELS) + 0.5);
    } else {
        // For 8 characters: trunc(56.5) + 5 = 61 pixels, then 61 / 7 * 256 = 2230.86, cut to 2230,
        // and 2230 / 256 = 8.7109375. Both branches give 12 pixels at exactly one character, and
        // zero stays zero, which cols_xml writes as hidden.
        pixels = std::trunc(characters * MAX_DIGIT_WIDTH_PIXELS + 0.5) + PADDING_PIXELS;
    }
    return std::trunc(pixels / MAX_DIGIT_WIDTH_PIXELS * 256.0) / 256.0;
}

std::string dimension_xml(const SheetLayout& layout) {
    std::string ref = "A1";
    // A sheet without cells keeps "A1", and a single cell is written alone, not as a range.
    if (layout.has_cells) {
        ref = cell_reference(layout.first_row, layout.first_col);
        if (layout.last_row != layout.first_row || layout.last_col != layout.first_col) {
            ref += ':';
            ref += cell_reference(layout.last_row, layout.last_col);
        }
    }
    return "<dimension ref=\"" + ref + "\"/>";
}

std::string sheet_views_xml(const SheetLayout& layout) {
    std::string xml = "<sheetViews><sheetView ";
    if (layout.selected)
        xml += "tabSelected=\"1\" ";
    xml += "workbookViewId=\"0\"";
    const uint32_t rows = layout.freeze_row;
    const uint32_t cols = layout.freeze_col;
    if (rows == 0 && cols == 0)
        return xml + "/></sheetViews>";

    // The frozen counts, read as zero-based indexes, name the first cell that scrolls: one frozen
    // row and no column give "A2", in the pane "bottomLeft".
    const std::string top_left = cell_reference(rows, cols);
    const char* active = rows > 0 && cols > 0 ? "bottomRight"
                         : rows > 0           ? "bottomLeft"
                                              : "topRight";
    xml += "><pane ";
    if (cols > 0)
        xml += "xSplit=\"" + std::to_string(cols) + "\" ";
    if (rows > 0)
        xml += "ySplit=\"" + std::to_string(rows) + "\" ";
    xml += "topLeftCell=\"" + top_left + "\" activePane=\"" + active + "\" state=\"frozen\"/>";
    const auto selection = [&](const char* pane, const std::string& cell) {
        xml += "<selection pane=\"" + std::string(pane) + "\" activeCell=\"" + cell +
               "\" sqref=\"" + cell + "\"/>";
    };
    // Freezing both ways makes four panes, so the two beside the active one get their own
    // selection; with a single split the active pane's is enough.
    if (rows > 0 && cols > 0) {
        selection("topRight", cell_reference(0, cols));
        selection("bottomLeft", cell_reference(rows, 0));
    }
    selection(active, top_left);
    return xml + "</sheetView></sheetViews>";
}

std::string cols_xml(const SheetLayout& layout) {
    if (layout.stored_widths.empty())
        return {};
    std::string xml = "<cols>";
    auto it = layout.stored_widths.begin();
    while (it != layout.stored_widths.end()) {
        // Adjacent columns of equal width share one <col> element.
        auto last = it;
        auto next = std::next(it);
        // The map is ordered by column, so a run ends at a gap or another width: equal widths for
        // 0, 1, 2 and 4 give min 1 max 3, then min 5 max 5.
        while (next != layout.stored_widths.end() && next->first == last->first + 1 &&
               next->second == it->second) {
            last = next++;
        }
        xml += "<col min=\"" + std::to_string(it->first + 1) + "\" max=\"" +
               std::to_string(last->first + 1) + "\" width=\"" + format_double(it->second) + "\"";
        if (it->second == 0.0)
            xml += " hidden=\"1\"";
        xml += " customWidth=\"1\"/>";
        it = next;
    }
    return xml + "</cols>";
}

std::string sheet_head_xml(const SheetLayout& layout) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
           dimension_xml(layout) + sheet_views_xml(layout) +
           "<sheetFormatPr defaultRowHeight=\"15\"/>" + cols_xml(layout) + "<sheetData>";
}

std::string sheet_tail_xml(std::size_t table_count, const std::string& text_meant_ranges) {
    std::string xml =
        "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
        "header=\"0.3\" footer=\"0.3\"/>";
    // ignoredErrors has to come before tableParts in the schema's order, and both are left out
    // when they would be empty.
    if (!text_meant_ranges.empty()) {
        xml += "<ignoredErrors><ignoredError sqref=\"" + text_meant_ranges +
               "\" numberStoredAsText=\"1\"/></ignoredErrors>";
    }
    if (table_count > 0) {
        xml += "<tableParts count=\"" + std::to_string(table_count) + "\">";
        for (std::size_t k = 1; k <= table_count; ++k) {
            xml += "<tablePart r:id=\"rId" + std::to_string(k) + "\"/>";
        }
        xml += "</tableParts>";
    }
    return xml + "</worksheet>";
}

}  // namespace xlsx::detail
