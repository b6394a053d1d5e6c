/*
 * Runs the whole reading path, from bytes in memory or a file on disk to the finished table.
 * Decoding, parsing and error reporting are checked together here. Several tests place a
 * character, a quote or a blank around the reader's chunk border, where a decision has to wait for
 * the next chunk. The failure tests look at the kind, place and cause stored in the ReadError and
 * not just at the fact that something was thrown.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "csv/input_file.hpp"
#include "csv/read_error.hpp"
#include "csv/reader.hpp"
#include "support/temp_folder.hpp"
#include "table_text.hpp"

namespace {

using csv::Encoding;
using csv_test::Plain;

Plain read_bytes(const std::string& bytes, Encoding encoding, char delimiter = ';',
                 std::optional<size_t> row_limit = std::nullopt) {
    // The name given to the memory source takes the place of a path: it is what a ReadError
    // returns as its file.
    csv::MemorySource source(bytes, "test.csv");
    return csv_test::plain(csv::read_csv(source, {delimiter, encoding, row_limit, {}}));
}

struct DecodeCase {
    const char* what;
    std::string bytes;
    Encoding encoding;
    Plain expected;
};

TEST(ReadCsv, DecodesEachEncodingIntoUtf8Text) {
    // Some literals are split after an escape because the next letter is a hex digit: \xBF
    // followed by a, or \xDF followed by e, would otherwise be read as one longer escape.
    const DecodeCase cases[] = {
        {"BOM skipped and CR LF",
         "\xEF\xBB\xBFName;Betrag\r\nM\xC3\xBCller;1,50\r\n",
         Encoding::Utf8Sig,
         {{"Name", "Betrag"}, {{"Müller", "1,50"}}}},
        {"utf-8-sig without BOM", "a;b\n1;2\n", Encoding::Utf8Sig, {{"a", "b"}, {{"1", "2"}}}},
        {"plain utf-8 takes a BOM for no signature but drops it as any at a line start",
         "\xEF\xBB\xBF"
         "a\n1\n",
         Encoding::Utf8,
         {{"a"}, {{"1"}}}},
        {"BOM only", "\xEF\xBB\xBF", Encoding::Utf8Sig, {}},
        {"cp1252 umlaut and euro",
         "Name;W\xE4hrung\nGr\xFC\xDF"
         "e;\x80\n",
         Encoding::Cp1252,
         {{"Name", "Währung"}, {{"Grüße", "€"}}}},
        {"latin1 keeps C1 controls",
         "a\n\x81\x9D\n",
         Encoding::Latin1,
         {{"a"}, {{"\xC2\x81\xC2\x9D"}}}},
        {"mac_roman", "a;b\n\x8A\x9A;\xDB\n", Encoding::MacRoman, {{"a", "b"}, {{"äö", "€"}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_bytes(c.bytes, c.encoding), c.expected) << c.what;
    }
}

TEST(ReadCsv, InvalidBytesFailNamingFileLineAndOffset) {
    struct FailCase {
        const char* what;
        std::string bytes;
        Encoding encoding;
        uint64_t line;
        uint64_t offset;
        unsigned char byte;
    };
    const FailCase cases[] = {
        {"cp1252 byte in UTF-8", "a;b\r\n1;M\xFCller\n", Encoding::Utf8Sig, 2, 8, 0xFC},
        {"invalid UTF-8 at the very end", "a\n1\n\xC3", Encoding::Utf8, 3, 4, 0xC3},
        {"surrogate inside a quoted field", "a\n\"x\n\xED\xA0\x80\"", Encoding::Utf8, 3, 5, 0xED},
        {"undefined cp1252 byte", "a\r1\r\x81", Encoding::Cp1252, 3, 4, 0x81},
        {"undefined byte after a long ASCII run", std::string(100, 'x') + "\x9D", Encoding::Cp1252,
         1, 100, 0x9D},
    };
    for (const auto& c : cases) {
        csv::MemorySource source(c.bytes, "daten.csv");
        try {
            csv::read_csv(source, {';', c.encoding, std::nullopt, {}});
            // Without this line a read that does not throw would pass unnoticed.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const csv::ReadError& error) {
            EXPECT_EQ(error.kind(), csv::ReadError::Kind::InvalidBytes) << c.what;
            EXPECT_TRUE(error.about_decoding()) << c.what;
            EXPECT_EQ(error.file(), "daten.csv") << c.what;
            EXPECT_EQ(error.line(), c.line) << c.what;
            EXPECT_EQ(error.byte_offset(), c.offset) << c.what;
            EXPECT_EQ(error.details().encoding, c.encoding) << c.what;
            EXPECT_EQ(error.details().byte, c.byte) << c.what;
        }
    }
}

// Multi-byte characters and quoted fields that straddle the reader's chunk borders must come
// through whole, whatever the split.
TEST(ReadCsv, ValuesAcrossChunkBordersComeThroughWhole) {
    const size_t chunk = 256 * 1024;
    for (size_t shift = 0; shift < 4; ++shift) {
        const std::string filler(chunk - 4 + shift, 'x');
        const std::string bytes = "h;g\n" + filler + "\xE2\x82\xAC;\"a\"\"b\n\"\n";
        const Plain table = read_bytes(bytes, Encoding::Utf8);
        ASSERT_EQ(table.rows.size(), 1u) << shift;
        EXPECT_EQ(table.rows[0][0], filler + "€") << shift;
        EXPECT_EQ(table.rows[0][1], "a\"b\n") << shift;
    }
    // Each row is 9 bytes long and 262144 leaves a remainder of 1 when divided by 9, so every
    // further border falls one byte later in a row. With borders at multiples of 262144, the first
    // four cut between the doubled quotes, before the closing quote, before the CR and between CR
    // and LF.
    std::string many;
    for (int i = 0; i < 200000; ++i)
        many += "\xE4;\"\xFC\"\"\"\r\n";
    const Plain table = read_bytes("a;b\r\n" + many, Encoding::Cp1252);
    ASSERT_EQ(table.rows.size(), 200000u);
    for (const auto& row : table.rows)
        ASSERT_EQ(row, (std::vector<std::string>{"ä", "ü\""}));
}

// Puts `row` into a file so that it starts `shift` bytes before the reader's chunk border: a
// header, then one filler row of two fields that fills the gap.
std::string around_chunk_border(const std::string& header, const std::string& row, size_t shift,
                                const std::string& filler_start) {
    const size_t chunk = 256 * 1024;
    // The last 1 is the filler row's line end. For the 14-byte header "Artikel,Preis" with its
    // line end, the start "f," and shift 0, the filler is 262127 letters, and 14 + 2 + 262127 + 1
    // puts the row at 262144. Header, filler start and shift together must stay below the chunk
    // size, as the unsigned subtraction would wrap.
    const size_t filler = chunk - shift - header.size() - filler_start.size() - 1;
    return header + filler_start + std::string(filler, 'x') + "\n" + row;
}

// A stray quote's look-ahead and the blank after a delimiter must be decided the same wherever
// the reader's chunk border falls, in the UTF-8 reader (with and without a byte-order mark) and
// in the single-byte reader.
TEST(ReadCsv, LookAheadsAcrossChunkBordersDecideAsInOnePiece) {
    struct BorderCase {
        std::string what;
        std::string header;
        std::string filler_start;
        std::string row;
        char delimiter;
        std::vector<std::string> expected;
    };
    // The first two rows differ in the look-ahead's answer. In the first the last quote stands
    // before the comma, so the quote after 5 is text. In the second the later quote is followed by
    // d, so the quote after ab closes the field and the rest is appended, giving abc "d.
    const BorderCase cases[] = {
        {"stray quote",
         "Artikel,Preis\n",
         "f,",
         "\"Boxer, 5\" Inseam\",12\n",
         ',',
         {"Boxer, 5\" Inseam", "12"}},
        {"stray quote without a closing quote",
         "a,b\n",
         "f,",
         "\"ab\"c \"d,x\n",
         ',',
         {"abc \"d", "x"}},
        {"blank after the delimiter",
         "a, b\n",
         "f, ",
         "1, \"Smith, John\"\n",
         ',',
         {"1", "Smith, John"}},
    };
    for (const auto& c : cases) {
        // Shift 0 starts the row exactly at the border and shift row.size() ends it there, so the
        // border passes through every position of the row.
        for (size_t shift = 0; shift <= c.row.size(); ++shift) {
            const std::string bytes = around_chunk_border(c.header, c.row, shift, c.filler_start);
            for (Encoding encoding : {Encoding::Utf8, Encoding::Cp1252}) {
                const Plain table = read_bytes(bytes, encoding, c.delimiter);
                // Row 0 is the filler, so the row under test is row 1.
                ASSERT_EQ(table.rows.size(), 2u) << c.what << ", shift " << shift;
                EXPECT_EQ(table.rows[1], c.expected) << c.what << ", shift " << shift;
            }
            // The signature moves the row three bytes further into the file and must neither show
            // up in the header nor change a decision.
            const Plain signed_table =
                read_bytes("\xEF\xBB\xBF" + bytes, Encoding::Utf8Sig, c.delimiter);
            ASSERT_EQ(signed_table.rows.size(), 2u) << c.what << ", shift " << shift;
            EXPECT_EQ(signed_table.rows[1], c.expected) << c.what << ", BOM, shift " << shift;
        }
    }
}

// A line longer than several chunks, with a stray quote near its start, is decided once its end
// is in sight: the held bytes carry over chunk after chunk.
TEST(ReadCsv, StrayQuoteLookAheadSpansSeveralChunks) {
    // 700 KiB is more than two chunks of 256 KiB, so the quote after x stays undecided over at
    // least one whole chunk.
    const std::string long_text(700 * 1024, 'y');
    // The three reads cover the ways the wait can end: a closing quote before a delimiter, a line
    // end without one, and a closing quote at the end of input. The stray quote is kept in the
    // first and third and dropped in the second.
    EXPECT_EQ(read_bytes("a,b\n\"x\"" + long_text + "\",1\n", Encoding::Utf8, ','),
              (Plain{{"a", "b"}, {{"x\"" + long_text, "1"}}}));
    EXPECT_EQ(read_bytes("a,b\n\"x\"" + long_text + ",1\n", Encoding::Cp1252, ','),
              (Plain{{"a", "b"}, {{"x" + long_text, "1"}}}));
    EXPECT_EQ(read_bytes("a\n\"x\"" + long_text + "\"", Encoding::Utf8, ','),
              (Plain{{"a"}, {{"x\"" + long_text}}}));
}

TEST(ReadCsv, ReportsEncodingDelimiterAndDialect) {
    struct ReportCase {
        std::string what;
        std::string bytes;
        Encoding encoding;
        char delimiter;
        bool byte_order_mark;
        bool blank_after_delimiter;
        Plain expected;
    };
    // The blank dialect is reported only if all delimiters outside quotes are followed by a blank:
    // "a, b,c" has one that is not, so its blanks stay in the values and the quotes after them are
    // text. An input without a delimiter gives false as well. The byte-order mark is reported by
    // what the bytes hold, so Utf8Sig without a mark gives false.
    const ReportCase cases[] = {
        {"blank after every delimiter",
         "\xEF\xBB\xBF"
         "a, b, c\n1, \"Smith, John\", 3\n",
         Encoding::Utf8Sig,
         ',',
         true,
         true,
         {{"a", "b", "c"}, {{"1", "Smith, John", "3"}}}},
        {"one delimiter without a blank: the plain dialect",
         "a, b,c\n1, \"x\",3\n",
         Encoding::Utf8Sig,
         ',',
         false,
         false,
         {{"a", " b", "c"}, {{"1", " \"x\"", "3"}}}},
        {"delimiters inside quotes do not count",
         "a; b\n\"x;y\"; 2\n",
         Encoding::Cp1252,
         ';',
         false,
         true,
         {{"a", "b"}, {{"x;y", "2"}}}},
        {"a quoted field after the blank may hold the delimiter without one",
         "a, b\n1, \"x,y\"\n",
         Encoding::Utf8,
         ',',
         false,
         true,
         {{"a", "b"}, {{"1", "x,y"}}}},
        {"no delimiter at all", "a\n1\n", Encoding::Utf8, ';', false, false, {{"a"}, {{"1"}}}},
    };
    for (const auto& c : cases) {
        csv::MemorySource source(c.bytes, "test.csv");
        csv::ReadReport report;
        // The limit of 5 rows is higher than any case needs, so the tables come back complete.
        const csv::Table table = csv::read_csv(source, {c.delimiter, c.encoding, 5, {}}, report);
        EXPECT_EQ(csv_test::plain(table), c.expected) << c.what;
        EXPECT_EQ(report.encoding, c.encoding) << c.what;
        EXPECT_EQ(report.delimiter, c.delimiter) << c.what;
        EXPECT_EQ(report.byte_order_mark, c.byte_order_mark) << c.what;
        EXPECT_EQ(report.blank_after_delimiter, c.blank_after_delimiter) << c.what;
    }
}

TEST(ReadCsv, RowLimitStopsReadingEarly) {
    // The bad byte lies far beyond the rows asked for: a limited read never reaches it.
    std::string bytes = "a;b\n1;2\n3;4\n";
    // Four MiB of line ends are sixteen chunks of 256 KiB. They are empty lines and add no rows,
    // so the limit of 1 is met by 1;2 long before the bad byte.
    bytes += std::string(4 * 1024 * 1024, '\n') + "\xFF\n";
    EXPECT_EQ(read_bytes(bytes, Encoding::Utf8, ';', 1), (Plain{{"a", "b"}, {{"1", "2"}}}));
    // The same bytes without a limit must fail, which proves that the first read stopped early and
    // did not overlook the bad byte.
    EXPECT_THROW(read_bytes(bytes, Encoding::Utf8), csv::ReadError);
}

TEST(ReadCsv, FilesThatCannotBeReadFailWithTheirPathAndCause) {
    test_support::TempFolder folder;
    const std::string locked = folder.write("gesperrt.csv", "a;b\n");
    // The modes are taken away after the file is written, so what fails is the opening of a file
    // that exists.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    struct Case {
        std::string path;
        csv::ReadError::Kind kind;
        std::error_code cause;
    };
    // A folder is reported by its own kind with an empty error code, while a file that cannot be
    // opened carries the system's cause.
    std::vector<Case> cases = {
        {(folder.path() / "fehlt.csv").string(), csv::ReadError::Kind::CannotOpen,
         std::make_error_code(std::errc::no_such_file_or_directory)},
        {folder.path().string(), csv::ReadError::Kind::Folder, {}},
    };
#ifndef _WIN32
    if (geteuid() != 0) {
        // Root reads anything; Windows knows no such file modes.
        cases.push_back({locked, csv::ReadError::Kind::CannotOpen,
                         std::make_error_code(std::errc::permission_denied)});
    }
#endif
    for (const auto& c : cases) {
        try {
            csv::read_csv(c.path, {';', Encoding::Utf8, std::nullopt, {}});
            ADD_FAILURE() << c.path << ": no error";
        } catch (const csv::ReadError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.path;
            EXPECT_TRUE(error.about_access()) << c.path;
            EXPECT_EQ(error.file(), c.path);
            EXPECT_EQ(error.line(), 0u) << c.path;
            EXPECT_EQ(error.details().system_error, c.cause) << c.path;
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the path.
            EXPECT_EQ(std::string(error.what()).rfind(c.path, 0), 0u) << error.what();
        }
    }
}

TEST(ReadCsv, ReadsAFileFromDisk) {
    test_support::TempFolder folder;
    const std::string path = folder.write("umsatz.csv", "\xEF\xBB\xBFName;Betrag\r\nA;1\r\n");
    EXPECT_EQ(csv_test::plain(csv::read_csv(path, {';', Encoding::Utf8Sig, std::nullopt, {}})),
              (Plain{{"Name", "Betrag"}, {{"A", "1"}}}));
    // An empty file is not an error: it gives a table without columns and rows.
    const std::string empty = folder.write("leer.csv", "");
    const csv::Table table = csv::read_csv(empty, {';', Encoding::Utf8Sig, std::nullopt, {}});
    EXPECT_EQ(table.column_count(), 0u);
    EXPECT_EQ(table.row_count(), 0u);
}

// A file cut short while it was read gave a table of the rows read so far, without a word.
TEST(ReadCsv, FileShortenedWhileReadFailsInsteadOfGivingTheRowsSoFar) {
    test_support::TempFolder folder;
    const std::string path =
        folder.write("wachsend.csv", "a;b\n" + std::string(100000, 'x') + ";1\n");
    // The file is opened at its full length of 100007 bytes and one buffer is read before it is
    // cut, so the loss happens in the middle of reading.
    csv::InputFile file(path);
    std::vector<char> buffer(4096);
    ASSERT_EQ(file.read(buffer.data(), buffer.size()), buffer.size());
    std::filesystem::resize_file(path, 50000);
    try {
        // A read of 0 bytes is the normal end of a file. Leaving the loop that way would mean the
        // cut was taken for the end, so the line after it fails the test.
        while (file.read(buffer.data(), buffer.size()) > 0) {
        }
        ADD_FAILURE() << "no error";
    } catch (const csv::ReadError& error) {
        EXPECT_EQ(error.kind(), csv::ReadError::Kind::Changed);
        // The offset is where the data stopped, the new length of the file, and not the 4096 bytes
        // read before the cut.
        EXPECT_EQ(error.byte_offset(), 50000u);
    }
}

}  // namespace
