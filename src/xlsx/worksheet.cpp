#include "xlsx/worksheet.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "xlsx/cell_rules.hpp"
#include "xlsx/package_parts.hpp"
#include "xlsx/utf8.hpp"
#include "xlsx/workbook_state.hpp"
#include "xlsx/xml_escape.hpp"

namespace xlsx {

namespace {

constexpr std::size_t CELL_MARKUP_BYTES = 96;  // tags and reference around a cell's text

char* put(char* out, const char* literal, std::size_t length) {
    std::memcpy(out, literal, length);
    return out + length;
}

template <std::size_t N>
char* put(char* out, const char (&literal)[N]) {
    return put(out, literal, N - 1);
}

// General shows whole numbers below this as their digits, as the format "0" does; from twelve
// digits on it may switch to an exponent, so the limit keeps a digit in hand.
constexpr double SHORT_WHOLE_NUMBER_LIMIT = 1e10;

// "-123": a whole number below SHORT_WHOLE_NUMBER_LIMIT, written as its digits.
bool is_short_whole_number(std::string_view text) {
    const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == start || text.size() - start > 10)
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string Worksheet::Impl::cell_name(uint32_t row, uint32_t column) const {
    const std::string where = column < MAX_COLUMNS && row < MAX_ROWS
                                  ? "cell " + detail::cell_reference(row, column)
                                  : "row " + std::to_string(static_cast<uint64_t>(row) + 1) +
                                        ", column " + std::to_string(column + 1);
    return where + " of sheet \"" + name + "\"";
}

void Worksheet::Impl::check_style(uint32_t row, uint32_t column, uint32_t style) const {
    if (style >= detail::FIRST_NUMBER_FORMAT_STYLE + book.number_formats.size()) {
        throw Error("cannot write " + cell_name(row, column) + ": cell format " +
                    std::to_string(style) + " does not exist in this workbook");
    }
}

bool Worksheet::Impl::shows_whole_numbers_as_general(uint32_t style) const {
    return style >= detail::FIRST_NUMBER_FORMAT_STYLE &&
           book.number_formats[style - detail::FIRST_NUMBER_FORMAT_STYLE] == "0";
}

Error Worksheet::Impl::invalid_text(uint32_t row, uint32_t column) const {
    return Error(Error::Kind::InvalidText,
                 "cannot write " + cell_name(row, column) + ": text is not valid UTF-8",
                 Error::Details::cell(name, row, column));
}

void Worksheet::Impl::write_cell(uint32_t row, uint32_t column, bool is_number,
                                 std::string_view text, TextSource source, uint32_t style) {
    if (book.phase != WorkbookState::Phase::Open) {
        throw Error("cannot write " + cell_name(row, column) + ": the workbook is closed");
    }
    if (row >= MAX_ROWS) {
        throw Error(
            Error::Kind::TooManyRows,
            "cannot write " + cell_name(row, column) + ": Excel sheets hold at most 1,048,576 rows",
            Error::Details::cell(name, row, column));
    }
    if (column >= MAX_COLUMNS) {
        throw Error(
            Error::Kind::TooManyColumns,
            "cannot write " + cell_name(row, column) + ": Excel sheets hold at most 16,384 columns",
            Error::Details::cell(name, row, column));
    }
    if (stream_ended) {
        throw Error("cannot write " + cell_name(row, column) +
                    ": another sheet was added after it, so its cells are complete");
    }
    if (!has_cells && row < above.size()) {
        throw Error("cannot write " + cell_name(row, column) +
                    ": the rows above the table are written already");
    }
    if (has_cells &&
        (row < last_row || (row == last_row && static_cast<int64_t>(column) <= last_col))) {
        throw Error("cannot write " + cell_name(row, column) + " after " +
                    detail::cell_reference(last_row, static_cast<uint32_t>(last_col)) +
                    ": cells must be written row by row, left to right");
    }
    book.throw_if_broken();

    std::optional<TruncatedCell> cut;
    if (!is_number && text.size() > MAX_CELL_CHARACTERS) {
        const detail::Utf16Measure measure = detail::measure_utf16(text, MAX_CELL_CHARACTERS);
        if (!measure.valid)
            throw invalid_text(row, column);
        if (measure.units > MAX_CELL_CHARACTERS) {
            cut = TruncatedCell{row, column, measure.units};
            text = text.substr(0, measure.cut_bytes);
        }
    }

    if (!has_cells || row == first_row) {
        if (!is_number && !detail::measure_utf16(text, MAX_CELL_CHARACTERS).valid) {
            throw invalid_text(row, column);
        }
        held.push_back({column, is_number, std::string(text), style});
        if (!has_cells)
            first_row = row;
        has_cells = true;
    } else {
        write_body_cell(row, column, is_number, text, source, style);
    }
    last_row = row;
    last_col = column;
    min_col = std::min(min_col, column);
    max_col = std::max(max_col, column);
    max_row = std::max(max_row, row);
    if (cut)
        truncated.push_back(*cut);
}

void Worksheet::Impl::write_body_cell(uint32_t row, uint32_t column, bool is_number,
                                      std::string_view text, TextSource source, uint32_t style) {
    const std::size_t needed = detail::escaped_bound(text.size()) + CELL_MARKUP_BYTES;
    if (!deflate) {
        book.offer_package_room(*this);
        text_cells = std::make_unique<detail::SharedStringCells>(book.shared_strings);
        deflate = std::make_unique<detail::DeflateStream>(
            book.spill, CHUNK_BYTES, CHUNKS_IN_FLIGHT,
            book.options.small_data ? detail::SMALL_SHEET_LEVELS : detail::SHEET_LEVELS,
            text_cells.get());
        chunk = deflate->take_empty(needed);
    }
    if (chunk.capacity - chunk.used < needed) {
        try {
            deflate->submit(std::move(chunk));
            chunk = deflate->take_empty(needed);
        } catch (const Error& error) {
            // The chunk went to the failed stream (a moved-from chunk keeps its capacity but not
            // its buffer): drop the whole stream so no later call writes into it.
            abandon_stream(error);
            throw;
        }
    }
    char* const start = chunk.data.get() + chunk.used;
    char* out = start;
    const bool new_row = !body_row_open || row != last_row;
    char digits[12];
    std::size_t digits_length = row_digits_length;
    std::memcpy(digits, row_digits, sizeof digits);
    if (new_row) {
        if (body_row_open)
            out = put(out, "</row>");
        digits_length = static_cast<std::size_t>(
            detail::write_decimal(digits, static_cast<uint64_t>(row) + 1) - digits);
        out = put(out, "<row r=\"");
        out = put(out, digits, digits_length);
        out = put(out, "\">");
    }
    // The reference without its markup ("B7"): written as it stands or into a text placeholder.
    const auto put_reference = [&](char* at) {
        return put(detail::write_column_letters(at, column), digits, digits_length);
    };
    if (is_number) {
        out = put_reference(put(out, "<c r=\""));
        if (style != 0) {
            out = put(out, "\" s=\"");
            out = detail::write_decimal(out, style);
        }
        out = put(out, "\"><v>");
        out = put(out, text.data(), text.size());
        out = put(out, "</v></c>");
    } else {
        // Nothing of a refused cell is kept: the chunk's fill level and the row stay as they
        // were.
        const auto invalid = [&] { return invalid_text(row, column); };
        if (text.size() <= detail::MAX_SHARED_TEXT_BYTES) {
            // Completed on the compressor thread (see SharedStringCells); checked here so that
            // a bad text fails this call.
            if (source != TextSource::ValidUtf8 && !detail::is_valid_utf8(text))
                throw invalid();
            out = put(out, "<c");
            *out++ = detail::TEXT_PLACEHOLDER;
            *out++ = static_cast<char>(text.size());
            char* const reference_length = out++;
            char* const reference = out;
            out = put_reference(reference);
            *reference_length = static_cast<char>(out - reference);
            out = put(out, text.data(), text.size());
        } else {
            out = put_reference(put(out, "<c r=\""));
            char* const after_reference = out;
            out = detail::needs_space_preserve(text)
                      ? put(out, "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">")
                      : put(out, "\" t=\"inlineStr\"><is><t>");
            bool line_break = false;
            if (!detail::write_escaped_text(out, text, line_break))
                throw invalid();
            // Known only once the text is escaped: the format goes in behind the reference.
            if (line_break)
                out = detail::insert_wrapped_text_style(after_reference, out);
            out = put(out, "</t></is></c>");
        }
    }
    chunk.used += static_cast<std::size_t>(out - start);
    std::memcpy(row_digits, digits, sizeof digits);
    row_digits_length = digits_length;
    body_row_open = true;
}

void Worksheet::Impl::abandon_stream(const Error& failure) {
    book.broken = failure;
    deflate.reset();
    text_cells.reset();
    chunk = {};
    body_row_open = false;
}

void Worksheet::Impl::end_stream() {
    if (stream_ended)
        return;
    stream_ended = true;
    if (!deflate)
        return;
    try {
        if (body_row_open) {
            if (chunk.capacity - chunk.used < 8) {
                deflate->submit(std::move(chunk));
                chunk = deflate->take_empty();
            }
            std::memcpy(chunk.data.get() + chunk.used, "</row>", 6);
            chunk.used += 6;
        }
        deflate->submit(std::move(chunk));
        body = deflate->finish();
    } catch (const Error& error) {
        abandon_stream(error);
        return;
    }
    deflate.reset();
    text_cells.reset();
    chunk = {};
}

std::string Worksheet::Impl::held_row_xml() const {
    const auto row_xml = [](uint32_t row, const std::vector<HeldCell>& cells) {
        if (cells.empty())
            return std::string();
        std::string xml = "<row r=\"" + std::to_string(static_cast<uint64_t>(row) + 1) + "\">";
        for (const HeldCell& cell : cells) {
            xml += "<c r=\"" + detail::cell_reference(row, cell.column) + "\"";
            if (cell.is_number) {
                if (cell.style != 0)
                    xml += " s=\"" + std::to_string(cell.style) + "\"";
                xml += "><v>" + cell.text + "</v></c>";
            } else {
                // Held rows are few (a header, lines above the table): a look of their own.
                if (cell.text.find('\n') != std::string::npos)
                    xml += " s=\"" + std::to_string(detail::WRAPPED_TEXT_STYLE) + "\"";
                xml += detail::needs_space_preserve(cell.text)
                           ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                           : " t=\"inlineStr\"><is><t>";
                detail::append_escaped_text(xml, cell.text);
                xml += "</t></is></c>";
            }
        }
        return xml + "</row>";
    };
    std::string xml;
    for (size_t row = 0; row < above.size(); ++row)
        xml += row_xml(static_cast<uint32_t>(row), above[row]);
    if (!has_cells)
        return xml;
    if (leading_row)
        xml += row_xml(*leading_row, leading);
    return xml + row_xml(first_row, held);
}

std::string Worksheet::Impl::head_xml(bool selected) const {
    return detail::sheet_head_xml(layout(selected)) + held_row_xml();
}

std::size_t Worksheet::Impl::head_bound() const {
    // Room for what may still come: the dimension, a width for every column, header cells
    // renamed by a table; the XML of a few hundred columns fits easily.
    constexpr std::size_t LATER_BYTES = 1024;
    constexpr std::size_t PER_COLUMN_BYTES = 96;
    constexpr std::size_t MAX_BOUND = 48 << 10;
    const std::size_t columns =
        has_cells || !above.empty() ? static_cast<std::size_t>(max_col) + 1 : 0;
    if (columns > MAX_BOUND / PER_COLUMN_BYTES)
        return 0;
    const std::size_t bound = head_xml(true).size() + LATER_BYTES + PER_COLUMN_BYTES * columns;
    return bound <= MAX_BOUND ? bound : 0;
}

detail::SheetLayout Worksheet::Impl::layout(bool selected) const {
    detail::SheetLayout result;
    result.has_cells = has_cells || !above.empty();
    if (result.has_cells) {
        result.first_row = !above.empty() ? 0 : leading_row ? *leading_row : first_row;
        result.last_row = has_cells ? max_row : static_cast<uint32_t>(above.size() - 1);
        result.first_col = min_col;
        result.last_col = max_col;
    }
    result.selected = selected;
    result.freeze_row = freeze_row;
    result.freeze_col = freeze_col;
    result.stored_widths = stored_widths;
    return result;
}

Worksheet::Worksheet(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Worksheet::~Worksheet() = default;

void Worksheet::write_string(uint32_t row, uint16_t column, std::string_view utf8_text,
                             TextSource source) {
    if (utf8_text.empty())
        return;
    impl_->write_cell(row, column, false, utf8_text, source);
}

void Worksheet::write_value(uint32_t row, uint16_t column, std::string_view text,
                            TextSource source) {
    if (text.empty())
        return;
    impl_->write_cell(row, column, is_exact_number(text), text, source);
}

void Worksheet::write_number(uint32_t row, uint16_t column, std::string_view number_text) {
    if (!is_exact_number(number_text)) {
        throw Error("cannot write " + impl_->cell_name(row, column) + ": \"" +
                    std::string(number_text.substr(0, 40)) + "\" is not a plain decimal number");
    }
    impl_->write_cell(row, column, true, number_text);
}

void Worksheet::write_number(uint32_t row, uint16_t column, std::string_view number_text,
                             uint32_t style) {
    impl_->check_style(row, column, style);
    if (!is_exact_number(number_text)) {
        throw Error("cannot write " + impl_->cell_name(row, column) + ": \"" +
                    std::string(number_text.substr(0, 40)) + "\" is not a plain decimal number");
    }
    if (style != 0 && impl_->shows_whole_numbers_as_general(style) &&
        is_short_whole_number(number_text))
        style = 0;
    impl_->write_cell(row, column, true, number_text, TextSource::Unchecked, style);
}

void Worksheet::write_number(uint32_t row, uint16_t column, double value) {
    write_number(row, column, value, 0);
}

void Worksheet::write_number(uint32_t row, uint16_t column, double value, uint32_t style) {
    impl_->check_style(row, column, style);
    if (!std::isfinite(value)) {
        throw Error("cannot write " + impl_->cell_name(row, column) +
                    ": Excel cannot store infinite or undefined numbers");
    }
    char buffer[32];
    // Whole numbers as plain digits ("200000", not the shorter "2e+05") as Excel writes them.
    const bool whole = std::abs(value) < 1e15 && value == std::trunc(value);
    if (style != 0 && whole && std::abs(value) < SHORT_WHOLE_NUMBER_LIMIT &&
        impl_->shows_whole_numbers_as_general(style))
        style = 0;
    const auto result =
        whole ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(value))
              : std::to_chars(buffer, buffer + sizeof buffer, value);
    impl_->write_cell(row, column, true, std::string_view(buffer, result.ptr - buffer),
                      TextSource::Unchecked, style);
}

void Worksheet::mark_text_as_meant(uint32_t first_row, uint16_t first_col, uint32_t last_row,
                                   uint16_t last_col) {
    const std::string what = "cannot mark text cells on sheet \"" + impl_->name + "\"";
    if (impl_->book.phase != WorkbookState::Phase::Open)
        throw Error(what + ": the workbook is closed");
    if (first_row > last_row || first_col > last_col || last_row >= MAX_ROWS ||
        last_col >= MAX_COLUMNS)
        throw Error(what + ": bad cell range");
    std::string& ranges = impl_->text_meant_ranges;
    if (!ranges.empty())
        ranges += ' ';
    ranges += detail::cell_reference(first_row, first_col);
    if (first_row != last_row || first_col != last_col)
        ranges += ':' + detail::cell_reference(last_row, last_col);
}

void Worksheet::write_rows_above(const std::vector<std::vector<std::string>>& rows) {
    Impl& sheet = *impl_;
    const std::string what = "cannot write rows above the table of sheet \"" + sheet.name + "\"";
    if (sheet.book.phase != WorkbookState::Phase::Open)
        throw Error(what + ": the workbook is closed");
    if (sheet.stream_ended)
        throw Error(what + ": another sheet was added after it");
    if (sheet.has_cells || !sheet.above.empty())
        throw Error(what + ": the sheet has cells already");
    if (rows.size() >= MAX_ROWS)
        throw Error(what + ": too many rows");
    std::vector<std::vector<Impl::HeldCell>> above(rows.size());
    std::vector<TruncatedCell> cuts;
    uint32_t min_col = sheet.min_col, max_col = sheet.max_col;
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].size() > MAX_COLUMNS)
            throw Error(what + ": more than 16,384 columns");
        for (size_t column = 0; column < rows[row].size(); ++column) {
            std::string_view text = rows[row][column];
            if (text.empty())
                continue;
            const detail::Utf16Measure measure = detail::measure_utf16(text, MAX_CELL_CHARACTERS);
            if (!measure.valid)
                throw Error(what + ": text is not valid UTF-8");
            const auto at = static_cast<uint32_t>(column);
            if (measure.units > MAX_CELL_CHARACTERS) {
                cuts.push_back({static_cast<uint32_t>(row), at, measure.units});
                text = text.substr(0, measure.cut_bytes);
            }
            above[row].push_back({at, false, std::string(text)});
            min_col = std::min(min_col, at);
            max_col = std::max(max_col, at);
        }
    }
    if (min_col == UINT32_MAX)
        return;  // nothing but empty texts: no row to hold
    sheet.above = std::move(above);
    sheet.min_col = min_col;
    sheet.max_col = max_col;
    sheet.truncated.insert(sheet.truncated.end(), cuts.begin(), cuts.end());
}

namespace {

// A header cell keeps its full text when its name was only cut to Excel's length for the table;
// an empty or repeated name's cell shows the name the table gave it.
std::vector<std::string> header_texts_for(const std::vector<std::string>& names,
                                          const std::vector<std::string>& unique_names) {
    std::vector<std::string> texts(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const detail::Utf16Measure measure =
            detail::measure_utf16(names[i], detail::MAX_COLUMN_NAME_UNITS);
        const bool only_cut =
            unique_names[i] == std::string_view(names[i]).substr(0, measure.cut_bytes);
        texts[i] = only_cut ? names[i] : unique_names[i];
    }
    return texts;
}

}  // namespace

std::vector<std::string> table_header_texts(const std::vector<std::string>& column_names) {
    std::vector<std::string> names = column_names;
    for (std::string& name : names)
        name.resize(detail::measure_utf16(name, MAX_CELL_CHARACTERS).cut_bytes);
    return header_texts_for(names, detail::make_unique_column_names(names));
}

void Worksheet::add_table(uint32_t first_row, uint16_t first_col, uint32_t last_row,
                          uint16_t last_col, const TableOptions& options) {
    Impl& sheet = *impl_;
    const std::string what = "cannot add a table to sheet \"" + sheet.name + "\"";
    if (sheet.book.phase != WorkbookState::Phase::Open)
        throw Error(what + ": the workbook is closed");
    sheet.book.throw_if_broken();
    if (first_row > last_row || first_col > last_col)
        throw Error(what + ": the range is reversed");
    if (last_row >= MAX_ROWS || last_col >= MAX_COLUMNS) {
        throw Error(what + ": the range goes past Excel's 1,048,576 rows or 16,384 columns");
    }
    if (last_row == first_row)
        throw Error(what + ": a table needs a data row below its header row");
    for (const detail::TableDefinition& other : sheet.tables) {
        const bool rows_overlap = first_row <= other.last_row && other.first_row <= last_row;
        const bool cols_overlap = first_col <= other.last_col && other.first_col <= last_col;
        if (rows_overlap && cols_overlap)
            throw Error(what + ": it overlaps another table");
    }
    const bool header_is_held =
        !options.header_written && sheet.has_cells && sheet.first_row == first_row;
    // A header row without a single written cell (every name empty) lies above the first row
    // written; it can still go out ahead of it, once.
    const bool header_is_empty_and_above = !options.header_written && sheet.has_cells &&
                                           first_row < sheet.first_row && !sheet.leading_row;
    if (options.header_written && options.column_names.empty())
        throw Error(what + ": a header written ahead needs its column names");
    if (sheet.has_cells && !header_is_held && !header_is_empty_and_above &&
        !options.header_written) {
        throw Error(what + ": its header row must be the first row written to the sheet");
    }

    const std::size_t column_count = static_cast<std::size_t>(last_col - first_col) + 1;
    std::vector<std::string> names;
    if (options.column_names.empty()) {
        names.resize(column_count);
        for (const Impl::HeldCell& cell : sheet.held) {
            if (header_is_held && cell.column >= first_col && cell.column <= last_col)
                names[cell.column - first_col] = cell.text;
        }
    } else if (options.column_names.size() != column_count) {
        throw Error(what + ": " + std::to_string(options.column_names.size()) +
                    " column names given for " + std::to_string(column_count) + " columns");
    } else {
        names = options.column_names;
    }
    for (std::string& column_name : names) {
        const detail::Utf16Measure measure =
            detail::measure_utf16(column_name, MAX_CELL_CHARACTERS);
        if (!measure.valid)
            throw Error(what + ": a column name is not valid UTF-8");
        column_name.resize(measure.cut_bytes);
    }
    std::vector<std::string> unique_names = detail::make_unique_column_names(names);
    std::vector<RenamedColumn> renamed;
    const std::vector<std::string> header_texts = header_texts_for(names, unique_names);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (unique_names[i] != names[i]) {
            const bool shortened =
                detail::measure_utf16(names[i], detail::MAX_COLUMN_NAME_UNITS).units >
                detail::MAX_COLUMN_NAME_UNITS;
            renamed.push_back(
                {static_cast<uint32_t>(first_col + i), names[i], unique_names[i], shortened});
        }
    }
    names = std::move(unique_names);
    sheet.renamed_columns.reserve(sheet.renamed_columns.size() + renamed.size());

    std::string style = detail::remove_blanks(options.style_name);
    const detail::Utf16Measure style_measure = detail::measure_utf16(style, 255);
    if (!style_measure.valid || style_measure.units > 255) {
        throw Error(what +
                    ": the table style name is not valid UTF-8 or longer than 255 characters");
    }
    for (unsigned char c : style) {
        if (c < 0x20)
            throw Error(what + ": the table style name holds a control character");
    }

    // Everything checked: from here on nothing throws, so a failed call changes nothing.
    detail::TableDefinition table;
    table.id = sheet.book.next_table_id++;
    table.first_row = first_row;
    table.last_row = last_row;
    table.first_col = first_col;
    table.last_col = last_col;
    table.style_name = std::move(style);
    table.autofilter = options.autofilter;

    if (options.header_written) {
        // The cells hold the header texts already.
    } else if (header_is_empty_and_above) {
        for (std::size_t i = 0; i < names.size(); ++i)
            sheet.leading.push_back({static_cast<uint32_t>(first_col + i), false, header_texts[i]});
        sheet.leading_row = first_row;
    } else {
        std::vector<Impl::HeldCell> header;
        for (Impl::HeldCell& cell : sheet.held) {
            if (cell.column < first_col)
                header.push_back(std::move(cell));
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            header.push_back({static_cast<uint32_t>(first_col + i), false, header_texts[i]});
        }
        for (Impl::HeldCell& cell : sheet.held) {
            if (cell.column > last_col)
                header.push_back(std::move(cell));
        }
        sheet.held = std::move(header);
    }
    if (!sheet.has_cells) {
        sheet.has_cells = true;
        sheet.first_row = first_row;
        sheet.last_row = first_row;
        sheet.last_col = last_col;
    } else if (sheet.last_row == first_row) {
        sheet.last_col = std::max<int64_t>(sheet.last_col, last_col);
    }
    sheet.min_col = std::min<uint32_t>(sheet.min_col, first_col);
    sheet.max_col = std::max<uint32_t>(sheet.max_col, last_col);
    sheet.max_row = std::max(sheet.max_row, first_row);
    table.column_names = std::move(names);
    sheet.tables.push_back(std::move(table));
    sheet.renamed_columns.insert(sheet.renamed_columns.end(),
                                 std::make_move_iterator(renamed.begin()),
                                 std::make_move_iterator(renamed.end()));
}

void Worksheet::set_column_width(uint16_t first_col, uint16_t last_col,
                                 double width_in_characters) {
    const std::string what = "cannot set the column width on sheet \"" + impl_->name + "\"";
    if (impl_->book.phase != WorkbookState::Phase::Open)
        throw Error(what + ": the workbook is closed");
    if (first_col > last_col || last_col >= MAX_COLUMNS)
        throw Error(what + ": bad column range");
    if (!(width_in_characters >= 0.0 && width_in_characters <= MAX_COLUMN_WIDTH)) {
        throw Error(what + ": the width must be between 0 and 255 characters");
    }
    const double stored = detail::excel_stored_width(width_in_characters);
    for (uint32_t column = first_col; column <= last_col; ++column)
        impl_->stored_widths[column] = stored;
}

void Worksheet::freeze_panes(uint32_t row, uint16_t column) {
    const std::string what = "cannot freeze panes on sheet \"" + impl_->name + "\"";
    if (impl_->book.phase != WorkbookState::Phase::Open)
        throw Error(what + ": the workbook is closed");
    if (row >= MAX_ROWS || column >= MAX_COLUMNS)
        throw Error(what + ": the split lies outside the sheet");
    impl_->freeze_row = row;
    impl_->freeze_col = column;
}

const std::string& Worksheet::name() const {
    return impl_->name;
}

const std::vector<TruncatedCell>& Worksheet::truncated_cells() const {
    return impl_->truncated;
}

const std::vector<RenamedColumn>& Worksheet::renamed_table_columns() const {
    return impl_->renamed_columns;
}

}  // namespace xlsx
