#include "dashboard/preview_info.hpp"

#include <string_view>
#include <vector>

#include "dashboard/window_model.hpp"

namespace dashboard {

namespace {

constexpr std::size_t SHOWN_COLUMNS = 6;

std::string delimiter_words(const WindowModel& window, char delimiter) {
    switch (delimiter) {
        case ',':
            return window.tr("info_comma");
        case ';':
            return window.tr("info_semicolon");
        case '\t':
            return window.tr("info_tab");
        case '|':
            return window.tr("info_pipe");
        case ' ':
            return window.tr("info_space");
        default:
            return window.tr("info_other_delimiter", {std::string(1, delimiter)});
    }
}

std::string count_words(const WindowModel& window, std::size_t count, std::string_view one,
                        std::string_view many) {
    return count == 1 ? window.tr(one) : window.tr(many, {std::to_string(count)});
}

}  // namespace

std::string encoding_display_name(const std::string& reader_name) {
    if (reader_name == "utf-8" || reader_name == "utf-8-sig") {
        return "UTF-8";
    }
    if (reader_name.starts_with("utf-16")) {
        return "UTF-16";
    }
    if (reader_name == "cp1252") {
        return "Windows-1252";
    }
    if (reader_name == "latin1") {
        return "Latin-1";
    }
    if (reader_name == "mac_roman") {
        return "Mac-Roman";
    }
    return reader_name;
}

std::string preview_info_line(const WindowModel& window, PreviewSource source,
                              const PreviewFacts& facts, bool rows_shown,
                              const std::string& cause) {
    switch (source) {
        case PreviewSource::Sample:
            return window.tr("info_sample");
        case PreviewSource::Reading:
            return window.tr("info_reading");
        case PreviewSource::Unreadable:
            return window.tr("info_unreadable", {window.engine_text(cause)});
        case PreviewSource::File:
            break;
    }
    if (!rows_shown) {
        return window.tr(facts.file_found ? "info_no_table" : "info_not_found");
    }
    std::vector<std::string> parts;
    if (!facts.encoding.empty()) {
        parts.push_back(encoding_display_name(facts.encoding));
    }
    parts.push_back(delimiter_words(window, facts.delimiter));
    if (facts.lines_above > 0) {
        parts.push_back(
            count_words(window, facts.lines_above, "info_preamble_line", "info_preamble_lines"));
    }
    if (facts.no_header_row) {
        parts.push_back(window.tr("info_no_header"));
    }
    if (facts.columns > SHOWN_COLUMNS) {
        parts.push_back(window.tr("info_columns_shown",
                                  {std::to_string(SHOWN_COLUMNS), std::to_string(facts.columns)}));
    } else {
        parts.push_back(count_words(window, facts.columns, "info_column", "info_columns"));
    }
    std::string line;
    for (const auto& part : parts) {
        line += line.empty() ? part : " · " + part;
    }
    return line;
}

}  // namespace dashboard
