// libFuzzer target over the CSV library: sample, sniff and parse the input in every encoding and
// check the table's invariants, and that parsing the text cut into small pieces changes nothing.
// The first input byte picks the encoding, the row limit and the piece size, so the fuzzer
// explores them too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "csv/byte_source.hpp"
#include "csv/parser.hpp"
#include "csv/read_error.hpp"
#include "csv/reader.hpp"
#include "csv/sample.hpp"
#include "csv/sniff_blank_dialect.hpp"
#include "csv/sniff_preamble.hpp"
#include "csv/sniffer.hpp"
#include "csv/table_builder.hpp"
#include "csv/xml_characters.hpp"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

// Every value must be made of input text: decoded bytes of a single-byte code page can differ
// from the input, so the byte check applies to UTF-8 reads only.
void check_table(const csv::Table& table, std::string_view input, bool utf8) {
    const size_t columns = table.column_count();
    if (columns == 0)
        check(table.row_count() == 0);
    for (size_t c = 0; c < columns; ++c)
        (void)table.column_name(c);
    for (size_t r = 0; r < table.row_count(); ++r) {
        for (size_t c = 0; c < columns; ++c) {
            const std::string_view value = table.value(r, c);
            if (!utf8)
                continue;
            for (char byte : value)
                check(input.find(byte) != std::string_view::npos);
            check(value.size() <= input.size());
        }
    }
    // Rectangular: the first rows and columns copies agree with the table.
    const csv::Table top = table.first_rows(3);
    check(top.column_count() == columns);
    for (size_t r = 0; r < top.row_count(); ++r) {
        for (size_t c = 0; c < columns; ++c)
            check(top.value(r, c) == table.value(r, c));
    }
}

// `text` parsed in pieces of `piece` bytes, each after the bytes the parser held back, with the
// shape the reader would have found, gives `table`.
bool cut_reads_alike(const csv::Table& table, std::string_view text, const csv::Dialect& dialect,
                     const csv::TextShape& shape, size_t piece) {
    text.remove_prefix(shape.preamble.text_length);
    csv::TableBuilder builder;
    if (shape.last_field_no_column)
        builder.drop_empty_last_field();
    if (shape.no_header_row) {
        builder.start_without_header(shape.header_width);
    } else {
        builder.leave_out_repeated_headers();
    }
    csv::Parser parser(dialect, std::nullopt);
    csv::TextArena& arena = builder.arena();
    arena.reserve(text.size() + 1);
    for (size_t fed = 0; fed < text.size();) {
        const size_t length = std::min(piece, text.size() - fed);
        const size_t begin = arena.size();
        const size_t held = parser.held_back();
        std::memcpy(arena.data() + begin + held, text.data() + fed, length);
        fed += length;
        parser.feed(builder, begin, begin + held + length);
    }
    parser.finish(builder);
    const csv::Table cut = builder.finish();
    if (cut.column_count() != table.column_count() || cut.row_count() != table.row_count())
        return false;
    for (size_t c = 0; c < table.column_count(); ++c) {
        if (cut.column_name(c) != table.column_name(c))
            return false;
    }
    for (size_t r = 0; r < table.row_count(); ++r) {
        for (size_t c = 0; c < table.column_count(); ++c) {
            if (cut.value(r, c) != table.value(r, c))
                return false;
        }
    }
    return true;
}

// The parser must read the same table wherever its input is cut: UTF-8 text fed in pieces
// against the reader's own read.
void check_cut_anywhere(const csv::Table& table, std::string_view raw, char delimiter,
                        size_t piece) {
    // The reader drops what a cell cannot hold before it parses; so does this reading.
    std::string filtered(raw);
    filtered.resize(csv::XmlCharacterFilter().filter(filtered.data(), filtered.size()));
    const std::string_view text = filtered;
    const csv::Dialect dialect{delimiter, csv::blank_follows_every_delimiter(text, delimiter)};
    // The shape (lines before the table among them) comes from the reader's first look: whether
    // a last line without its end counts depends on how much of the file it had then, so either
    // reading may be the reader's.
    bool alike = false;
    for (const bool complete : {true, false}) {
        const csv::TextShape shape =
            csv::sniff_shape(text, delimiter, dialect.blank_after_delimiter, complete);
        if (shape.preamble.lines == table.preamble() &&
            cut_reads_alike(table, text, dialect, shape, piece)) {
            alike = true;
            break;
        }
    }
    check(alike);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const unsigned control = data[0];
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const csv::Encoding encodings[] = {csv::Encoding::Utf8Sig, csv::Encoding::Utf8,
                                       csv::Encoding::Cp1252, csv::Encoding::Latin1,
                                       csv::Encoding::MacRoman};
    const csv::Encoding encoding = encodings[control % 5];
    std::optional<size_t> row_limit;
    if (control & 0x80)
        row_limit = (control >> 3) & 0x7;

    char delimiter = ';';
    try {
        csv::MemorySource sample_source(input, "fuzz.csv");
        const csv::Sample sample = csv::read_sample(sample_source, encoding);
        if (const auto sniffed = csv::sniff_delimiter(sample)) {
            check(std::string_view(csv::CANDIDATE_DELIMITERS).find(*sniffed) !=
                  std::string_view::npos);
            delimiter = *sniffed;
        }
    } catch (const csv::ReadError&) {
    }
    try {
        csv::MemorySource source(input, "fuzz.csv");
        const csv::Table table = csv::read_csv(source, {delimiter, encoding, row_limit, {}});
        if (row_limit)
            check(table.row_count() <= *row_limit);
        const bool utf8 = encoding == csv::Encoding::Utf8 || encoding == csv::Encoding::Utf8Sig;
        check_table(table, input, utf8);
        if (encoding == csv::Encoding::Utf8 && !row_limit)
            check_cut_anywhere(table, input, delimiter, 1 + (control >> 3) % 7);
    } catch (const csv::ReadError& error) {
        check(error.byte_offset() <= input.size());
    }
    return 0;
}
