// What a read decided and what it met on the way, as plain facts: the library writes no log, its
// caller words them. New findings get fields of their own with neutral defaults, so a caller that
// does not know them is not affected.
#pragma once

#include <cstddef>
#include <cstdint>

#include <vector>

#include "csv/encoding.hpp"
#include "csv/table.hpp"
#include "csv/xml_characters.hpp"

namespace csv {

struct RowWidthDeviation {
    size_t rows = 0;          // data rows
    uint64_t first_line = 0;  // line of the file (from 1) where the first of them starts; 0: none
};

struct OpenQuote {
    uint64_t line = 0;  // line (from 1) where the quote that was never closed opened; 0: none
    uint64_t lines_taken = 0;  // lines from there to the end, all in that one field
};

struct ReplacedUnits {
    size_t count = 0;
    uint64_t first_line = 0;  // line (from 1) of the first; 0: none
};

struct ReadReport {
    Encoding encoding = Encoding::Utf8;
    bool byte_order_mark = false;  // a UTF-8 signature or a UTF-16 mark was skipped
    char delimiter = ';';
    // The ", " dialect: the text starts with a blank after every delimiter outside quotes.
    bool blank_after_delimiter = false;

    // The larger of the header's width and the most common data-row width (the smaller one on a
    // tie). Rows are measured against it: wider rows lose their empty fields beyond it, and only
    // a field beyond it that holds a value widens the table (by columns_added columns); narrower
    // rows read as empty values past their end.
    size_t reference_width = 0;
    size_t columns_added = 0;
    RowWidthDeviation wider;
    RowWidthDeviation narrower;

    // A quoted field ran to the end of the input (not reached under a row limit).
    OpenQuote open_quote;
    // Characters a workbook cannot hold (NUL and other control characters), dropped from the
    // values they stood in.
    DroppedCharacters dropped_characters;
    // Lines before the table, kept apart from it (csv/sniff_preamble.hpp), and the line (from 1)
    // where the table's header stands then.
    size_t preamble_lines = 0;
    uint64_t header_line = 1;
    // Every line of the table ended in the delimiter: that empty last field made no column.
    bool last_field_no_column = false;
    // The first line read as data: the columns are named Column1 ... ColumnN.
    bool no_header_row = false;
    // Further tables below the first (csv/sniff_preamble.hpp): their rows are counted into the
    // width facts above until the tables are split.
    std::vector<TableStart> later_tables;
    // Lines equal to the header inside the data (joined files), left out of the table.
    RowWidthDeviation repeated_headers;
    // Broken UTF-16 units (unpaired surrogates, an odd byte at the end), read as U+FFFD.
    ReplacedUnits replaced_units;
    // The text held no record at all: empty, only a byte-order mark, only empty lines.
    bool no_record = false;
};

}  // namespace csv
