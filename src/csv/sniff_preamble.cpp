#include "csv/sniff_preamble.hpp"

#include <optional>

#include "csv/sniff_header.hpp"
#include "csv/sniff_lines.hpp"

namespace csv {

namespace {

using Lines = std::vector<SniffedLine>;

// The first separating line at or after `from`, or lines.size().
size_t block_end(const Lines& lines, size_t from) {
    while (from < lines.size() && !lines[from].separates())
        ++from;
    return from;
}

// The header at `header` and every line after it end in the delimiter.
bool ends_in_delimiter_throughout(const Lines& lines, size_t header) {
    size_t rows = 0;
    for (size_t i = header; i < lines.size(); ++i) {
        if (lines[i].separates())
            continue;
        if (!lines[i].ends_in_delimiter())
            return false;
        rows += i > header;
    }
    return rows > 0;
}

// The width of the table whose header is lines[header] when it starts a consistent table: a
// value in every column, at least one row, every row of its block exactly as wide. The header's
// own trailing delimiter makes no column when every line ends in one.
std::optional<size_t> consistent_table_at(const Lines& lines, size_t header) {
    const SniffedLine& names = lines[header];
    const size_t fields = names.fields.size();
    const size_t width = ends_in_delimiter_throughout(lines, header) ? fields - 1 : fields;
    if (width == 0 || names.filled() != width)
        return std::nullopt;
    const size_t end = block_end(lines, header + 1);
    if (end == header + 1)
        return std::nullopt;
    for (size_t i = header + 1; i < end; ++i) {
        if (lines[i].fields.size() != fields)
            return std::nullopt;
    }
    return width;
}

// Every block after the table's first one holds rows as wide as its header, or starts a table
// of its own.
bool later_blocks_fit(const Lines& lines, size_t header) {
    const size_t fields = lines[header].fields.size();
    for (size_t i = block_end(lines, header + 1); i < lines.size();) {
        if (lines[i].separates()) {
            ++i;
            continue;
        }
        const size_t end = block_end(lines, i);
        bool same_width = true;
        for (size_t k = i; k < end; ++k)
            same_width = same_width && lines[k].fields.size() == fields;
        if (!same_width && !consistent_table_at(lines, i))
            return false;
        i = end;
    }
    return true;
}

// A line naming fewer columns than the rows, over a line of delimiters only: "Datum;Messwerte"
// above six columns of values is that table's header, not a line before it.
bool narrow_header_over_delimiters(const Lines& lines, size_t header) {
    size_t i = header;
    bool delimiters_only = true;
    while (i > 0 && lines[i - 1].separates()) {
        --i;
        delimiters_only = delimiters_only && !lines[i].wholly_empty;
    }
    if (!delimiters_only || i == 0)
        return false;
    const SniffedLine& above = lines[i - 1];
    return above.fields.size() >= 2 && above.filled() == above.fields.size();
}

bool same_names(const SniffedLine& a, const SniffedLine& b) {
    if (a.fields.size() != b.fields.size())
        return false;
    const auto trimmed = [](const std::string& text) {
        const size_t begin = text.find_first_not_of(" \t");
        return begin == std::string::npos
                   ? std::string_view()
                   : std::string_view(text).substr(begin, text.find_last_not_of(" \t") - begin + 1);
    };
    for (size_t i = 0; i < a.fields.size(); ++i) {
        if (trimmed(a.fields[i]) != trimmed(b.fields[i]))
            return false;
    }
    return true;
}

std::vector<LaterTable> later_tables(const Lines& lines, size_t header, std::string_view text) {
    std::vector<LaterTable> tables;
    size_t current = header;
    size_t record = 1;  // of the line at `i`
    for (size_t i = header + 1; i < lines.size(); ++i) {
        const SniffedLine& line = lines[i];
        if (line.wholly_empty)
            continue;
        const bool repeated_first_header = same_names(line, lines[header]);
        if (lines[i - 1].wholly_empty && !repeated_first_header &&
            !same_names(line, lines[current]) && consistent_table_at(lines, i) &&
            !reads_as_data(lines, i, block_end(lines, i + 1))) {
            tables.push_back({record, 1 + line_ends_in(text.substr(0, line.begin))});
            current = i;
        }
        // The reader leaves a repeat of the first header out: it is no record.
        record += repeated_first_header ? 0 : 1;
    }
    return tables;
}

std::optional<size_t> preamble_header(const Lines& lines) {
    for (size_t header = 1; header < lines.size(); ++header) {
        if (lines[header].separates() || !lines[header - 1].separates())
            continue;
        const std::optional<size_t> width = consistent_table_at(lines, header);
        if (!width)
            continue;
        size_t above = 0;
        for (size_t i = 0; i < header; ++i) {
            if (lines[i].filled() * 2 > *width)
                return std::nullopt;
            above += !lines[i].separates();
        }
        if (above == 0)
            return std::nullopt;
        if (narrow_header_over_delimiters(lines, header) ||
            reads_as_data(lines, header, block_end(lines, header + 1)) ||
            !later_blocks_fit(lines, header))
            return std::nullopt;
        return header;
    }
    return std::nullopt;
}

}  // namespace

TextShape sniff_shape(std::string_view text, char delimiter, bool blank_after_delimiter,
                      bool complete) {
    const bool whole = complete && text.size() <= PREAMBLE_LOOK_BYTES;
    text = text.substr(0, PREAMBLE_LOOK_BYTES);
    Lines lines = split_sniffed_lines(text, delimiter, blank_after_delimiter, whole);
    TextShape shape;
    // The parser skips empty lines, but a line of delimiters is a record.
    size_t header = 0;
    while (header < lines.size() && lines[header].wholly_empty)
        ++header;
    if (header == lines.size())
        return shape;
    if (const auto found = preamble_header(lines)) {
        header = *found;
        for (size_t i = 0; i < header; ++i) {
            if (!lines[i].separates())
                shape.preamble.lines.push_back(std::move(lines[i].fields));
        }
        shape.preamble.text_length = lines[header].begin;
        shape.preamble.line_ends = line_ends_in(text.substr(0, lines[header].begin));
    }
    shape.last_field_no_column = ends_in_delimiter_throughout(lines, header);
    shape.header_width = lines[header].fields.size() - (shape.last_field_no_column ? 1 : 0);
    shape.no_header_row =
        shape.preamble.lines.empty() && reads_as_data(lines, header, block_end(lines, header + 1));
    if (!shape.no_header_row)
        shape.later_tables = later_tables(lines, header, text);
    return shape;
}

}  // namespace csv
