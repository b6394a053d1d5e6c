// Reading through a RowConsumer drops each piece's records once handed over. Whatever a piece
// border cuts (a quoted line break, a split character, a held-back quote, a record longer than a
// piece), the consumer must see the rows the whole-table read gives, and the report (widths, line
// numbers, an open quote) must come out the same. The inputs span several of the reader's pieces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv/read_error.hpp"
#include "csv/reader.hpp"
#include "table_text.hpp"

namespace {

using csv::Encoding;
using csv_test::Plain;

class CollectingConsumer : public csv::RowConsumer {
  public:
    void begin_read() override {
        ++reads;
        header.clear();
        rows.clear();
    }
    void take_header(std::span<const std::string_view> cells) override {
        header.assign(cells.begin(), cells.end());
    }
    void take_row(std::size_t row, std::span<const std::string_view> cells) override {
        EXPECT_EQ(row, rows.size()) << "rows must arrive in order";
        rows.emplace_back(cells.begin(), cells.end());
    }

    int reads = 0;
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// The consumer's rows at the table's final width: cut cells must be empty.
Plain as_table(const CollectingConsumer& consumer, const csv::Table& names) {
    Plain result;
    for (size_t c = 0; c < names.column_count(); ++c)
        result.names.emplace_back(names.column_name(c));
    for (auto row : consumer.rows) {
        for (size_t c = names.column_count(); c < row.size(); ++c)
            EXPECT_EQ(row[c], "") << "a value past the table's width";
        row.resize(names.column_count());
        result.rows.push_back(std::move(row));
    }
    return result;
}

void expect_same_report(const csv::ReadReport& a, const csv::ReadReport& b, const char* what) {
    EXPECT_EQ(a.byte_order_mark, b.byte_order_mark) << what;
    EXPECT_EQ(a.blank_after_delimiter, b.blank_after_delimiter) << what;
    EXPECT_EQ(a.reference_width, b.reference_width) << what;
    EXPECT_EQ(a.columns_added, b.columns_added) << what;
    EXPECT_EQ(a.wider.rows, b.wider.rows) << what;
    EXPECT_EQ(a.wider.first_line, b.wider.first_line) << what;
    EXPECT_EQ(a.narrower.rows, b.narrower.rows) << what;
    EXPECT_EQ(a.narrower.first_line, b.narrower.first_line) << what;
    EXPECT_EQ(a.open_quote.line, b.open_quote.line) << what;
    EXPECT_EQ(a.open_quote.lines_taken, b.open_quote.lines_taken) << what;
    EXPECT_EQ(a.no_record, b.no_record) << what;
    EXPECT_EQ(a.repeated_headers.rows, b.repeated_headers.rows) << what;
    EXPECT_EQ(a.repeated_headers.first_line, b.repeated_headers.first_line) << what;
    EXPECT_EQ(a.no_header_row, b.no_header_row) << what;
}

// `count` rows of filler, each a little different in length so that piece borders fall on
// every kind of byte across the cases.
std::string filler(size_t count, size_t seed, const std::string& line_end = "\n") {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += std::to_string(i + seed) + ";Müller-" + std::string((i * 7 + seed) % 23, 'x') +
                ";\"Straße, \"\"Nr.\"\" " + std::to_string(i % 97) + "\";1,5" + line_end;
    }
    return text;
}

std::string to_utf16le(const std::string& utf8) {
    std::string out = "\xFF\xFE";
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t c = lead;
        size_t length = 1;
        if (lead >= 0xF0) {
            c = lead & 0x07, length = 4;
        } else if (lead >= 0xE0) {
            c = lead & 0x0F, length = 3;
        } else if (lead >= 0xC0) {
            c = lead & 0x1F, length = 2;
        }
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        auto unit = [&](char32_t u) {
            out += static_cast<char>(u & 0xFF);
            out += static_cast<char>(u >> 8);
        };
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

struct StreamCase {
    const char* what;
    std::string text;
    char delimiter = ';';
};

std::vector<StreamCase> stream_cases() {
    const std::string header = "ID;Name;Adresse;Betrag\n";
    std::vector<StreamCase> cases;
    {
        // Quoted line breaks of every kind all through the file, and rows of other widths that
        // first turn up pieces after the start: their line numbers count the breaks before them.
        std::string text = header;
        for (size_t block = 0; block < 40; ++block) {
            text += filler(300 + block * 13, block);
            text += "\"a\r\nb\";\"c\rd\";\"e\nf\";\"\r\n\"\n";
            text += "\r\n";  // an empty line
            if (block == 25)
                text += "w;i;d;e;r\n";
            if (block == 31)
                text += "narrow\n";
        }
        cases.push_back({"line breaks in fields, late wider and narrower rows", text});
    }
    {
        // A value past the header's width late in the file widens the table; trailing empty
        // fields on every row do not.
        std::string text = header;
        for (size_t block = 0; block < 30; ++block) {
            text += filler(400, block * 1000, ";;\r\n");
            if (block == 22)
                text += "1;2;3;4;;;value far out\r\n";
        }
        cases.push_back({"late widening value, trailing delimiters", text});
    }
    {
        // A quote that never closes, opened pieces after the start and running over more lines.
        std::string text = header + filler(12000, 7);
        text += "9;\"never closed\n" + filler(3000, 99);
        cases.push_back({"open quote late in the file", text});
    }
    {
        // One field longer than two pieces, a header longer than a piece, and stray quotes that
        // keep the parser undecided across borders.
        std::string text = "\"" + std::string(300'000, 'H') + "\";Name\n";
        text += filler(5000, 3);
        text += "1;\"" + std::string(600'000, 'q') + "\n\"\n";
        for (size_t i = 0; i < 20000; ++i)
            text += "a \"b\" c;d\"e" + std::string(i % 11, ' ') + "\n";
        cases.push_back({"huge header and field, stray quotes", text});
    }
    {
        std::string text = "ID, Name, Ort\n";
        for (size_t i = 0; i < 30000; ++i)
            text += std::to_string(i) + ", \"Weiß, G\u00fcnther\", \"Z\u00fcrich " +
                    std::string(i % 5, 'z') + "\"\n";
        cases.push_back({"blank-after-delimiter dialect", text, ','});
    }
    {
        // Characters of two, three and four bytes cut at every offset by some border.
        std::string text = header;
        for (size_t i = 0; i < 40000; ++i)
            text += std::to_string(i) + ";\u00e4\u20ac\U0001F600" + std::string(i % 3, 'y') +
                    ";\u00df;1\n";
        cases.push_back({"multi-byte characters across borders", text});
    }
    {
        // Exports joined one after another: their headers stand pieces apart, one with blanks
        // around its names, one after a quoted line break.
        std::string text = header + "\"a\nb\";x;y;z\n";
        for (size_t block = 0; block < 12; ++block) {
            text += filler(2000, block * 10);
            text += block % 2 == 0 ? header : " ID ; Name;Adresse ;Betrag\r\n";
        }
        cases.push_back({"joined exports, repeated headers", text});
    }
    {
        // No header row; a trailing delimiter on every line of a table below lines about it.
        cases.push_back({"no header row", filler(15000, 1)});
        std::string text = "Konto;123\n\nZeitraum;M\u00e4rz;\n;;;;;\nID;Name;Adresse;Betrag;\n";
        for (size_t i = 0; i < 20000; ++i)
            text += std::to_string(i) + ";N" + std::string(i % 9, 'n') + ";\"A;B\";1;\n";
        text += "1;2;3;4;spät\n";
        cases.push_back({"preamble, every line ending in the delimiter", text});
    }
    cases.push_back({"header only", header});
    cases.push_back({"empty", ""});
    return cases;
}

void expect_streamed_like_whole(const std::string& bytes, const csv::ReadSpec& spec,
                                const std::string& what) {
    csv::MemorySource whole_source(bytes, "test.csv");
    csv::ReadReport whole_report;
    const Plain whole = csv_test::plain(csv::read_csv(whole_source, spec, whole_report));

    CollectingConsumer consumer;
    csv::ReadSpec streamed_spec = spec;
    streamed_spec.consumer = &consumer;
    csv::MemorySource streamed_source(bytes, "test.csv");
    csv::ReadReport streamed_report;
    const csv::Table names = csv::read_csv(streamed_source, streamed_spec, streamed_report);

    EXPECT_EQ(consumer.reads, 1) << what;
    EXPECT_EQ(names.row_count(), 0u) << what << ": the rows went to the consumer";
    const Plain streamed = as_table(consumer, names);
    EXPECT_EQ(streamed.names, whole.names) << what;
    ASSERT_EQ(streamed.rows.size(), whole.rows.size()) << what;
    for (size_t r = 0; r < whole.rows.size(); ++r)
        ASSERT_EQ(streamed.rows[r], whole.rows[r]) << what << ", row " << r;
    if (!whole.names.empty()) {
        std::vector<std::string> header(whole.names.begin(),
                                        whole.names.begin() + consumer.header.size());
        EXPECT_EQ(consumer.header, header) << what << ": the header as read";
    }
    expect_same_report(streamed_report, whole_report, what.c_str());
}

TEST(ReadCsvThroughConsumer, RowsAndReportMatchTheWholeTableRead) {
    for (const StreamCase& c : stream_cases()) {
        expect_streamed_like_whole(c.text, {c.delimiter, Encoding::Utf8, std::nullopt, {}},
                                   std::string(c.what) + " (utf-8)");
        expect_streamed_like_whole(to_utf16le(c.text),
                                   {c.delimiter, Encoding::Utf16Le, std::nullopt, {}},
                                   std::string(c.what) + " (utf-16)");
    }
}

TEST(ReadCsvThroughConsumer, SingleByteEncodingsDropPiecesToo) {
    // cp1252 is decoded through a buffer of its own: the split-character carry of UTF-8 must not
    // be counted there.
    std::string text = "Name;W\xE4hrung\n";
    for (size_t i = 0; i < 60000; ++i)
        text += "Gr\xFC\xDF" + std::string(i % 13, 'e') + ";\x80\n";
    text += "\"a\r\nb\";c;d\n";
    expect_streamed_like_whole(text, {';', Encoding::Cp1252, std::nullopt, {}}, "cp1252");
}

TEST(ReadCsvThroughConsumer, FailedReadLeavesPartialRowsAndTheNextReadStartsOver) {
    std::string text = "a;b\n";
    for (size_t i = 0; i < 60000; ++i)
        text += "1;zwei\n";
    text += "\xFF;x\n";  // not UTF-8, after several pieces went to the consumer
    CollectingConsumer consumer;
    csv::MemorySource source(text, "test.csv");
    csv::ReadSpec spec{';', Encoding::Utf8, std::nullopt, {}, &consumer};
    EXPECT_THROW(csv::read_csv(source, spec), csv::ReadError);
    EXPECT_GT(consumer.rows.size(), 0u);
    EXPECT_LT(consumer.rows.size(), 60001u);

    csv::MemorySource again(text, "test.csv");
    spec.encoding = Encoding::Latin1;
    csv::read_csv(again, spec);
    EXPECT_EQ(consumer.reads, 2);
    EXPECT_EQ(consumer.rows.size(), 60001u);
    EXPECT_EQ(consumer.rows.back()[0], "\xC3\xBF");
}

}  // namespace
