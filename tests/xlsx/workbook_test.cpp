// Behaviour of the writer at its edges: Excel's limits, call order, failed writes, and the file
// appearing only when complete.
#include "xlsx/workbook.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "xlsx/file_io.hpp"
#include "xlsx/shared_strings.hpp"
#include "xlsx/workbook_state.hpp"
#include "xlsx_test_support.hpp"

namespace {

using nlohmann::json;
using testing::AllOf;
using testing::HasSubstr;
using testing::StartsWith;
using xlsx_test::ScratchFolder;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

json cells_of(const std::filesystem::path& path, std::size_t sheet = 0) {
    const json book = xlsx_test::read_back("openpyxl", path);
    if (book.is_null())
        return nullptr;
    return book["sheets"][sheet]["cells"];
}

std::string kind_label(xlsx::Error::Kind kind) {
    using Kind = xlsx::Error::Kind;
    switch (kind) {
        case Kind::Internal:
            return "[Internal]";
        case Kind::TooManyRows:
            return "[TooManyRows]";
        case Kind::TooManyColumns:
            return "[TooManyColumns]";
        case Kind::InvalidText:
            return "[InvalidText]";
        case Kind::FolderMissing:
            return "[FolderMissing]";
        case Kind::TargetIsFolder:
            return "[TargetIsFolder]";
        case Kind::TargetReadOnly:
            return "[TargetReadOnly]";
        case Kind::CannotCreate:
            return "[CannotCreate]";
        case Kind::CannotWrite:
            return "[CannotWrite]";
        case Kind::CannotRead:
            return "[CannotRead]";
        case Kind::Compression:
            return "[Compression]";
    }
    return "[?]";
}

// "[Kind] message" of the call's failure.
template <typename Call>
std::string error_of(Call&& call) {
    try {
        call();
    } catch (const xlsx::Error& error) {
        return kind_label(error.kind()) + " " + error.what();
    }
    return "(no error)";
}

TEST(WorkbookLimitsTest, RefusesCellsAndTablesPastExcelsGridButKeepsWhatWasWritten) {
    ScratchFolder folder;
    const auto path = folder / "limits.xlsx";
    xlsx::Workbook book(path);
    xlsx::Worksheet& sheet = book.add_worksheet("Sheet1");
    sheet.write_string(0, 0, "first");
    sheet.write_string(1048575, 16383, "last cell of the grid");

    EXPECT_THAT(
        error_of([&] { sheet.write_string(1048576, 0, "x"); }),
        HasSubstr("[TooManyRows] cannot write row 1048577, column 1 of sheet \"Sheet1\": Excel "
                  "sheets hold at most 1,048,576 rows"));
    EXPECT_THAT(error_of([&] { sheet.write_number(1048575, 16384, "1"); }),
                AllOf(StartsWith("[TooManyColumns] "), HasSubstr("at most 16,384 columns")));
    EXPECT_THAT(error_of([&] { sheet.add_table(0, 0, 1048576, 1, {}); }),
                AllOf(StartsWith("[Internal] "),
                      HasSubstr("past Excel's 1,048,576 rows or 16,384 columns")));
    EXPECT_THAT(error_of([&] { sheet.freeze_panes(1048576, 0); }), HasSubstr("outside the sheet"));

    // The caller's failure road closes the workbook after such an error: it must be valid.
    book.close();
    EXPECT_EQ(cells_of(path), json::parse(R"({"A1": ["s", "first"],
                                              "XFD1048576": ["s", "last cell of the grid"]})"));
}

TEST(WorkbookCellsTest, RefusesCellsOutOfOrderAndBadValuesWithoutDisturbingTheRow) {
    ScratchFolder folder;
    const auto path = folder / "order.xlsx";
    xlsx::Workbook book(path);
    xlsx::Worksheet& sheet = book.add_worksheet("Sheet1");
    sheet.write_string(0, 0, "h");
    sheet.write_string(1, 1, "b2");

    EXPECT_THAT(
        error_of([&] { sheet.write_string(1, 1, "again"); }),
        HasSubstr("cell B2 of sheet \"Sheet1\" after B2: cells must be written row by row"));
    EXPECT_THAT(error_of([&] { sheet.write_string(0, 5, "up"); }), HasSubstr("row by row"));
    EXPECT_THAT(error_of([&] { sheet.write_number(1, 2, "004711"); }),
                HasSubstr("\"004711\" is not a plain decimal number"));
    EXPECT_THAT(error_of([&] { sheet.write_number(1, 2, std::nan("")); }), HasSubstr("infinite"));
    // A bad cell that would have started a new row must not leave that row behind.
    EXPECT_THAT(error_of([&] { sheet.write_string(2, 0, "bad \xC3("); }),
                HasSubstr("[InvalidText] cannot write cell A3 of sheet \"Sheet1\": text is not "
                          "valid UTF-8"));
    EXPECT_THAT(error_of([&] { sheet.write_string(0 + 1, 3, "\xFF"); }),
                AllOf(StartsWith("[InvalidText] "), HasSubstr("not valid UTF-8")));
    sheet.write_string(1, 2, "c2");
    sheet.write_string(1, 3, "");  // empty text is an empty cell
    sheet.write_number(2, 0, 0.1);
    book.close();
    EXPECT_EQ(cells_of(path), json::parse(R"({"A1": ["s", "h"], "B2": ["s", "b2"],
                                              "C2": ["s", "c2"], "A3": ["n", 0.1]})"));
}

TEST(WorkbookCellsTest, CutsTextPastExcelsLengthAtACharacterBoundary) {
    ScratchFolder folder;
    const auto path = folder / "long.xlsx";
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    xlsx::Workbook book(path);
    xlsx::Worksheet& sheet = book.add_worksheet("Sheet1");
    sheet.write_string(0, 0, std::string(32767, 'h'));          // exactly the limit: kept
    sheet.write_string(1, 0, std::string(40000, 'a'));          // data row: cut
    sheet.write_string(1, 1, std::string(32766, 'b') + emoji);  // the emoji would end past it
    sheet.write_string(1, 2, std::string(16000, 'c') + std::string(20000, '\x01'));
    EXPECT_EQ(sheet.truncated_cells().size(), 3u);
    const auto& cut = sheet.truncated_cells();
    EXPECT_EQ(std::make_tuple(cut[0].row, cut[0].column, cut[0].original_length),
              std::make_tuple(1u, 0u, size_t{40000}));
    EXPECT_EQ(std::make_tuple(cut[1].row, cut[1].column, cut[1].original_length),
              std::make_tuple(1u, 1u, size_t{32768}));
    EXPECT_EQ(cut[2].original_length, 36000u);
    book.close();

    const json cells = cells_of(path);
    EXPECT_EQ(cells["A1"][1].get<std::string>().size(), 32767u);
    EXPECT_EQ(cells["A2"][1].get<std::string>(), std::string(32767, 'a'));
    EXPECT_EQ(cells["B2"][1].get<std::string>(), std::string(32766, 'b'));
    EXPECT_EQ(cells["C2"][1].get<std::string>(),
              std::string(16000, 'c') + std::string(16767, '\x01'));
}

TEST(WorkbookSheetsTest, NamesAreCheckedAndCellsGoToOneSheetAtATime) {
    ScratchFolder folder;
    const auto path = folder / "sheets.xlsx";
    xlsx::Workbook book(path);
    EXPECT_THAT(error_of([&] { book.add_worksheet("a/b"); }),
                HasSubstr("cannot add the sheet \"a/b\""));
    EXPECT_THAT(error_of([&] { book.add_worksheet(std::string(32, 'x')); }),
                HasSubstr("31 characters"));
    xlsx::Worksheet& first = book.add_worksheet("Übersicht");
    EXPECT_THAT(error_of([&] { book.add_worksheet("ÜBERSICHT"); }),
                HasSubstr("already has a sheet \"Übersicht\""));
    first.write_string(0, 0, "Kopf");
    first.write_string(1, 0, "Daten");
    xlsx::Worksheet& second = book.add_worksheet("Zwei");
    second.write_string(0, 0, "other");
    EXPECT_THAT(error_of([&] { first.write_string(2, 0, "late"); }),
                HasSubstr("another sheet was added after it"));
    // Styling a finished sheet is still fine (the merge styles each sheet after writing it).
    EXPECT_NO_THROW(first.add_table(0, 0, 1, 0, {{"Kopf"}, "TableStyleLight 9", true}));
    EXPECT_EQ(book.get_worksheet_by_name("Zwei"), &second);
    EXPECT_EQ(book.get_worksheet_by_name("zwei"), nullptr);
    book.close();
    const json read = xlsx_test::read_back("openpyxl", path);
    ASSERT_FALSE(read.is_null());
    EXPECT_EQ(read["sheets"][0]["tables"][0]["ref"], "A1:A2");
    EXPECT_EQ(read["sheets"][1]["cells"], json::parse(R"({"A1": ["s", "other"]})"));
}

TEST(WorkbookTablesTest, RefusesTablesExcelWouldRepair) {
    ScratchFolder folder;
    xlsx::Workbook book(folder / "tables.xlsx");
    xlsx::Worksheet& sheet = book.add_worksheet("Sheet1");
    sheet.write_string(0, 0, "a");
    sheet.write_string(0, 1, "b");
    sheet.write_string(1, 0, "1");
    sheet.write_string(2, 0, "2");
    EXPECT_THAT(error_of([&] { sheet.add_table(0, 0, 0, 1, {}); }), HasSubstr("needs a data row"));
    EXPECT_THAT(error_of([&] { sheet.add_table(1, 0, 2, 1, {}); }),
                HasSubstr("header row must be the first row written"));
    EXPECT_THAT(error_of([&] {
                    sheet.add_table(0, 0, 2, 1, {{"only one"}, "", true});
                }),
                HasSubstr("1 column names given for 2 columns"));
    EXPECT_THAT(error_of([&] {
                    sheet.add_table(0, 0, 2, 1, {{}, std::string(300, 'S'), true});
                }),
                HasSubstr("longer than 255 characters"));
    EXPECT_THAT(error_of([&] {
                    sheet.add_table(0, 0, 2, 1, {{}, "Bad\x01Style", true});
                }),
                HasSubstr("control character"));
    sheet.add_table(0, 0, 2, 0, {});
    EXPECT_THAT(error_of([&] { sheet.add_table(0, 0, 2, 1, {}); }),
                HasSubstr("overlaps another table"));
    EXPECT_TRUE(sheet.renamed_table_columns().empty()) << "failed calls rename nothing";
}

TEST(WorkbookTablesTest, TableOnAnEmptySheetWritesItsHeaderCells) {
    ScratchFolder folder;
    const auto path = folder / "empty.xlsx";
    xlsx::Workbook book(path);
    xlsx::Worksheet& sheet = book.add_worksheet("Sheet1");
    sheet.add_table(0, 0, 1, 1, {{"x", "X"}, "Table Style <&> 1", true});
    EXPECT_EQ(sheet.renamed_table_columns(), (std::vector<xlsx::RenamedColumn>{{1, "X", "X2"}}));
    book.close();
    const json read = xlsx_test::read_back("openpyxl", path);
    ASSERT_FALSE(read.is_null());
    EXPECT_EQ(read["sheets"][0]["cells"], json::parse(R"({"A1": ["s", "x"], "B1": ["s", "X2"]})"));
    EXPECT_EQ(read["sheets"][0]["tables"][0]["style"], "TableStyle<&>1");
}

// A further table below rows already streamed out: its header cells were written ahead with the
// texts the table names, so nothing has to be held, and its renames are told as the first's.
TEST(WorkbookTablesTest, AFurtherTableBelowHasItsHeaderWrittenAhead) {
    ScratchFolder folder;
    const auto path = folder / "two.xlsx";
    xlsx::Workbook book(path);
    xlsx::Worksheet& sheet = book.add_worksheet("Sheet1");
    sheet.write_string(0, 0, "a");
    sheet.write_string(1, 0, "1");
    sheet.add_table(0, 0, 1, 0, {});
    const std::vector<std::string> names{"b", "B", ""};
    const std::vector<std::string> texts = xlsx::table_header_texts(names);
    EXPECT_EQ(texts, (std::vector<std::string>{"b", "B2", "Column3"}));
    for (size_t column = 0; column < texts.size(); ++column)
        sheet.write_string(3, static_cast<uint16_t>(column), texts[column]);
    sheet.write_string(4, 0, "2");
    xlsx::TableOptions ahead;
    ahead.header_written = true;
    EXPECT_THAT(error_of([&] { sheet.add_table(3, 0, 4, 2, ahead); }),
                HasSubstr("needs its column names"));
    ahead.column_names = names;
    sheet.add_table(3, 0, 4, 2, ahead);
    EXPECT_EQ(sheet.renamed_table_columns(),
              (std::vector<xlsx::RenamedColumn>{{1, "B", "B2"}, {2, "", "Column3"}}));
    book.close();
    const json read = xlsx_test::read_back("openpyxl", path);
    ASSERT_FALSE(read.is_null());
    EXPECT_EQ(read["sheets"][0]["tables"][0]["ref"], "A1:A2");
    EXPECT_EQ(read["sheets"][0]["tables"][1]["ref"], "A4:C5");
    EXPECT_EQ(read["sheets"][0]["cells"]["B4"], json::parse(R"(["s", "B2"])"));
}

TEST(WorkbookTablesTest, RowsAboveATableGoOutFirstAndItsHeaderIsStillHeld) {
    ScratchFolder folder;
    const auto path = folder / "above.xlsx";
    xlsx::Workbook book(path);
    xlsx::Worksheet& sheet = book.add_worksheet("Sheet1");
    EXPECT_THAT(error_of([&] {
                    sheet.write_rows_above({{"ok"}, {std::string("\xFF")}});
                }),
                HasSubstr("not valid UTF-8"));
    sheet.write_rows_above({{"Konto", "123"}, {}, {"", "Umsätze"}});
    EXPECT_THAT(error_of([&] { sheet.write_string(2, 0, "zu hoch"); }),
                HasSubstr("rows above the table"));
    EXPECT_THAT(error_of([&] { sheet.write_rows_above({{"again"}}); }), HasSubstr("has cells"));
    sheet.write_string(4, 0, "a");
    sheet.write_string(4, 1, "a");
    sheet.write_string(5, 0, "1");
    sheet.add_table(4, 0, 5, 1, {{}, "TableStyleLight 9", true});
    sheet.freeze_panes(5, 0);
    EXPECT_EQ(sheet.renamed_table_columns(), (std::vector<xlsx::RenamedColumn>{{1, "a", "a2"}}));
    book.close();
    const json read = xlsx_test::read_back("openpyxl", path);
    ASSERT_FALSE(read.is_null());
    EXPECT_EQ(read["sheets"][0]["cells"], json::parse(R"({"A1": ["s", "Konto"], "B1": ["s", "123"],
        "B3": ["s", "Umsätze"], "A5": ["s", "a"], "B5": ["s", "a2"], "A6": ["s", "1"]})"));
    EXPECT_EQ(read["sheets"][0]["tables"][0]["ref"], "A5:B6");
}

TEST(WorkbookFileTest, RefusesTargetsThatCannotBeWritten) {
    ScratchFolder folder;
    EXPECT_THAT(
        error_of([&] { xlsx::Workbook book(folder / "missing" / "a.xlsx"); }),
        AllOf(StartsWith("[FolderMissing] "),
              HasSubstr("the folder \"" + (folder / "missing").string() + "\" does not exist")));
    std::filesystem::create_directory(folder / "taken.xlsx");
    EXPECT_THAT(error_of([&] { xlsx::Workbook book(folder / "taken.xlsx"); }),
                AllOf(StartsWith("[TargetIsFolder] "), HasSubstr("it is a folder")));

    // A folder that appears at the path while the workbook is open fails the close cleanly.
    {
        xlsx::Workbook book(folder / "late.xlsx");
        book.add_worksheet("S").write_string(0, 0, "x");
        std::filesystem::create_directory(folder / "late.xlsx");
        const std::string first = error_of([&] { book.close(); });
        EXPECT_THAT(first, AllOf(StartsWith("[TargetIsFolder] "),
                                 HasSubstr("late.xlsx\": it is a folder")));
        EXPECT_EQ(error_of([&] { book.close(); }), first);  // the failure road closes again
    }
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"late.xlsx", "taken.xlsx"}));
}

TEST(WorkbookFileTest, ReadOnlyOlderFileIsLeftAlone) {
#ifndef _WIN32
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write read-only files";
#endif
    ScratchFolder folder;
    const auto path = folder / "locked.xlsx";
    std::ofstream(path) << "older workbook";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_THAT(error_of([&] { xlsx::Workbook book(path); }),
                AllOf(StartsWith("[TargetReadOnly] "), HasSubstr("Permission denied")));
    EXPECT_EQ(read_file(path), "older workbook");
}

TEST(WorkbookFileTest, UnclosedWorkbookLeavesNothingBehind) {
    ScratchFolder folder;
    {
        xlsx::Workbook book(folder / "never.xlsx");
        xlsx::Worksheet& sheet = book.add_worksheet("S");
        for (uint32_t row = 0; row < 50000; ++row)
            sheet.write_string(row, 0, "some text to spill");
    }
    EXPECT_TRUE(folder.entries().empty());
}

TEST(WorkbookFileTest, SecondCloseAfterSuccessChangesNothing) {
    ScratchFolder folder;
    const auto path = folder / "twice.xlsx";
    xlsx::Workbook book(path);
    book.add_worksheet("S").write_string(0, 0, "x");
    book.close();
    const std::string written = read_file(path);
    EXPECT_NO_THROW(book.close());
    EXPECT_EQ(read_file(path), written);
    EXPECT_THAT(error_of([&] { book.add_worksheet("T"); }), HasSubstr("closed"));
}

// A disk that fills up while cells are streamed: a child process may write only 256 KB per file,
// so storing the sheet data fails during the writes. Whatever the caller does next must be safe
// and report the disk's error; no temporary file stays behind and the older workbook is intact.
// A full disk is simulated with a file size limit in a forked child: Linux only.
#ifndef _WIN32
// Sheets whose compressed data outgrows the writer's memory (poorly compressible long texts) and
// that fill the shared-strings table (distinct short texts). One such sheet has its data put
// into the package where its entry needs it; with two, the close writes the package anew
// around copies of their data while the shared strings are compressed.
void write_big_sheets(const std::filesystem::path& path, int sheets) {
    constexpr uint32_t ROWS = 12000;  // about 1.5 MB deflated per sheet
    xlsx_test::RandomText random_text;
    xlsx::Workbook book(path);
    for (int s = 0; s < sheets; ++s) {
        xlsx::Worksheet& sheet = book.add_worksheet("S" + std::to_string(s + 1));
        for (uint32_t row = 0; row < ROWS; ++row) {
            sheet.write_string(row, 0, random_text(xlsx::detail::MAX_SHARED_TEXT_BYTES + 22));
            sheet.write_string(row, 1, "k" + random_text(11));
        }
    }
    book.close();
}

// Runs `work` in a child process whose files may grow to `file_limit` bytes at most: a write past
// it fails with EFBIG, as on a full disk. Returns what `work` returned there.
std::string run_with_file_size_limit(rlim_t file_limit, const std::function<std::string()>& work) {
    int report[2];
    if (pipe(report) != 0)
        return "(no pipe)";
    const pid_t child = fork();
    if (child < 0)
        return "(no child process)";
    if (child == 0) {
        close(report[0]);
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{file_limit, file_limit};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string result = work();
        (void)!write(report[1], result.data(), result.size());
        _exit(0);
    }
    close(report[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return "(the child died of signal " + std::to_string(WTERMSIG(status)) + ")";
    return result;
}

struct AfterFailedWriteCase {
    const char* name;
    // The next call after the failed write; returns its error ("(no error)" when it succeeded).
    std::function<std::string(xlsx::Workbook&, xlsx::Worksheet&, uint32_t next_row)> next_call;
    bool next_call_fails;
    bool closes;  // false: the workbook is only destroyed
};

void PrintTo(const AfterFailedWriteCase& test, std::ostream* out) {
    *out << test.name;
}

class AfterFailedWriteTest : public testing::TestWithParam<AfterFailedWriteCase> {};

// Runs the case (in the size-limited child); returns what went wrong ("" when nothing did).
std::string run_after_failed_write(const AfterFailedWriteCase& test, const std::string& path) {
    const std::string disk_error = "File too large";
    // The kind survives the stream that broke and the close that failed.
    const auto from_disk = [&](const std::string& error) {
        return error.rfind("[CannotWrite] ", 0) == 0 && error.find(disk_error) != std::string::npos;
    };
    try {
        xlsx::Workbook book(path);
        xlsx::Worksheet& sheet = book.add_worksheet("S");
        sheet.write_string(0, 0, "Kennung");
        sheet.write_string(0, 1, "Text");
        // Text that compresses poorly, far more than the limit allows, and too long for the
        // shared-strings table: a sheet of references alone could stay in the spill's memory.
        uint64_t state = 88172645463325252ull;
        std::string value(xlsx::detail::MAX_SHARED_TEXT_BYTES + 72, ' ');
        std::string write_error = "(no error)";
        uint32_t row = 1;
        for (; row < 400000 && write_error == "(no error)"; ++row) {
            for (char& c : value) {
                state ^= state << 13, state ^= state >> 7, state ^= state << 17;
                c = static_cast<char>('a' + state % 26);
            }
            write_error = error_of([&] {
                sheet.write_number(row, 0, static_cast<double>(row));
                sheet.write_string(row, 1, value);
            });
        }
        if (!from_disk(write_error))
            return "the writes ended with: " + write_error;
        const std::string next_error = test.next_call(book, sheet, row);
        if (test.next_call_fails && !from_disk(next_error))
            return "the next call ended with: " + next_error;
        if (!test.next_call_fails && next_error != "(no error)")
            return "the next call failed: " + next_error;
        if (test.closes) {
            for (const char* which : {"first", "second"}) {
                const std::string close_error = error_of([&] { book.close(); });
                if (!from_disk(close_error))
                    return std::string("the ") + which + " close ended with: " + close_error;
            }
        }
    } catch (const std::exception& error) {
        return std::string("unexpected error: ") + error.what();
    }
    return "";
}

TEST_P(AfterFailedWriteTest, IsSafeAndReportsTheDisksError) {
    ScratchFolder folder;
    const auto path = folder / "report.xlsx";
    std::ofstream(path) << "older workbook";
    EXPECT_EQ(run_with_file_size_limit(
                  256 * 1024, [&] { return run_after_failed_write(GetParam(), path.string()); }),
              "");
    EXPECT_EQ(read_file(path), "older workbook");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.xlsx"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AfterFailedWriteTest,
    testing::Values(
        AfterFailedWriteCase{
            "Close", [](auto&, auto&, uint32_t) { return std::string("(no error)"); }, false, true},
        AfterFailedWriteCase{"AnotherCell",
                             [](auto&, xlsx::Worksheet& sheet, uint32_t row) {
                                 return error_of([&] { sheet.write_string(row, 0, "more"); });
                             },
                             true, true},
        AfterFailedWriteCase{"Table",
                             [](auto&, xlsx::Worksheet& sheet, uint32_t row) {
                                 return error_of([&] { sheet.add_table(0, 0, row - 1, 1, {}); });
                             },
                             true, true},
        AfterFailedWriteCase{"AnotherSheet",
                             [](xlsx::Workbook& book, auto&, uint32_t) {
                                 return error_of([&] { book.add_worksheet("T"); });
                             },
                             true, true},
        // Layout settings store no data; the close still reports the lost sheet data.
        AfterFailedWriteCase{"WidthAndPane",
                             [](auto&, xlsx::Worksheet& sheet, uint32_t) {
                                 return error_of([&] {
                                     sheet.set_column_width(0, 1, 20);
                                     sheet.freeze_panes(1, 0);
                                 });
                             },
                             false, true},
        AfterFailedWriteCase{"NoClose",
                             [](auto&, auto&, uint32_t) { return std::string("(no error)"); },
                             false, false}),
    [](const testing::TestParamInfo<AfterFailedWriteCase>& info) { return info.param.name; });

// The disk fills during the close of a workbook whose sheet data is already on the disk, in the
// package or beside it: the close fails with the disk's error and the older workbook stays.
class FullDiskAtTheCloseTest : public testing::TestWithParam<int> {};

TEST_P(FullDiskAtTheCloseTest, KeepsTheOlderWorkbook) {
    const int sheets = GetParam();
    ScratchFolder folder;
    const auto measured = folder / "measured.xlsx";
    write_big_sheets(measured, sheets);
    // Just below the finished size: the sheet data fits, what the close adds does not.
    const auto file_limit = static_cast<rlim_t>(std::filesystem::file_size(measured) - 100);
    std::filesystem::remove(measured);

    const auto path = folder / "report.xlsx";
    std::ofstream(path) << "older workbook";
    const std::string error = run_with_file_size_limit(
        file_limit, [&] { return error_of([&] { write_big_sheets(path, sheets); }); });
    EXPECT_THAT(error, HasSubstr("File too large"));
    EXPECT_THAT(error, StartsWith("[CannotWrite] cannot write"));
    EXPECT_EQ(read_file(path), "older workbook");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.xlsx"});
}

INSTANTIATE_TEST_SUITE_P(SheetData, FullDiskAtTheCloseTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("InThePackage")
                                                    : std::string("CopiedIntoANewPackage");
                         });

#endif

TEST(WorkbookFileTest, ReplacesAnOlderFileOnlyWhenComplete) {
    ScratchFolder folder;
    const auto path = folder / "report.xlsx";
    std::ofstream(path) << "older workbook";
    xlsx::Workbook book(path);
    book.add_worksheet("S").write_string(0, 0, "new");
    EXPECT_EQ(read_file(path), "older workbook");
    book.close();
    EXPECT_EQ(cells_of(path), json::parse(R"({"A1": ["s", "new"]})"));
}

// The output folder removed between the start of the writing and its end.
TEST(WorkbookFileTest, FolderGoneBeforeCloseFailsAndCreatesNothing) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "out");
    xlsx::Workbook book(folder / "out" / "report.xlsx");
    book.add_worksheet("S").write_string(0, 0, "x");
    std::error_code removal;
    std::filesystem::remove_all(folder / "out", removal);
    if (removal) {
        // Windows refuses to remove a folder while a file in it is open, so there the folder
        // cannot go away under a workbook being written.
        GTEST_SKIP() << "the folder cannot be removed while the workbook is open: "
                     << removal.message();
    }
    EXPECT_THAT(error_of([&] { book.close(); }), HasSubstr("report.xlsx"));
    EXPECT_TRUE(folder.entries().empty());
}

// A partial workbook (a failed tabs merge) may fill an empty place but never replace a file.
TEST(WorkbookFileTest, CloseWithoutReplacingKeepsAnExistingFile) {
    ScratchFolder folder;
    const auto taken = folder / "taken.xlsx";
    std::ofstream(taken) << "older workbook";
    xlsx::Workbook kept(taken);
    kept.add_worksheet("S").write_string(0, 0, "partial");
    EXPECT_FALSE(kept.close_without_replacing());
    EXPECT_EQ(read_file(taken), "older workbook");
    EXPECT_EQ(folder.entries().size(), 1u) << "no temporary file is left";

    const auto free = folder / "free.xlsx";
    xlsx::Workbook published(free);
    published.add_worksheet("S").write_string(0, 0, "partial");
    EXPECT_TRUE(published.close_without_replacing());
    EXPECT_EQ(cells_of(free), json::parse(R"({"A1": ["s", "partial"]})"));
}

// Workbooks closed together as a batch closes them, in two folders: below and above the number
// from which a folder's file system is synced at once. Each one lands at its own path or fails
// alone with its own error, and no temporary file stays behind.
class CloseTogetherTest : public testing::TestWithParam<std::size_t> {};

TEST_P(CloseTogetherTest, EachWorkbookLandsOrFailsAlone) {
    const std::size_t books_in_folder = GetParam();
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "a");
    std::filesystem::create_directory(folder / "b");
    std::ofstream(folder / "a" / "0.xlsx") << "older workbook";

    std::vector<std::unique_ptr<xlsx::Workbook>> books;
    const auto add_book = [&](const std::filesystem::path& path, const std::string& text) {
        books.push_back(std::make_unique<xlsx::Workbook>(path));
        books.back()->add_worksheet("S").write_string(0, 0, text);
    };
    for (std::size_t i = 0; i < books_in_folder; ++i)
        add_book(folder / "a" / (std::to_string(i) + ".xlsx"), "a" + std::to_string(i));
    add_book(folder / "a" / "late.xlsx", "late");
    add_book(folder / "b" / "1.xlsx", "b1");
    // Its path becomes a folder after the workbook was opened: only this one fails.
    std::filesystem::create_directory(folder / "a" / "late.xlsx");
    books.front()->prepare_close();  // some arrive prepared, the others are prepared on the way

    std::vector<xlsx::Workbook*> pointers;
    for (auto& book : books)
        pointers.push_back(book.get());
    xlsx::Workbook::close_together(pointers);

    for (std::size_t i = 0; i < books_in_folder; ++i) {
        const auto path = folder / "a" / (std::to_string(i) + ".xlsx");
        const json expected = {{"A1", {"s", "a" + std::to_string(i)}}};
        EXPECT_EQ(cells_of(path), expected) << path;
        EXPECT_TRUE(books[i]->is_closed());
        EXPECT_NO_THROW(books[i]->close());
    }
    EXPECT_EQ(cells_of(folder / "b" / "1.xlsx"), json::parse(R"({"A1": ["s", "b1"]})"));
    xlsx::Workbook& failed = *books[books_in_folder];
    EXPECT_FALSE(failed.is_closed());
    EXPECT_THAT(error_of([&] { failed.close(); }), HasSubstr("late.xlsx\": it is a folder"));
    EXPECT_EQ(ScratchFolder::entries_of(folder / "a").size(), books_in_folder + 1);
    EXPECT_EQ(ScratchFolder::entries_of(folder / "b"), std::vector<std::string>{"1.xlsx"});
}

INSTANTIATE_TEST_SUITE_P(BooksInAFolder, CloseTogetherTest,
                         testing::Values(std::size_t{1}, std::size_t{6}),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return info.param + 1 < xlsx::MIN_BOOKS_TO_SYNC_AT_ONCE
                                        ? std::string("EachSyncedAlone")
                                        : std::string("SyncedAtOnce");
                         });

// Counting stand-ins for the disk syncs, in place for one test's lifetime.
class CountedDiskSyncs {
  public:
    explicit CountedDiskSyncs(bool file_system_sync_works) {
        file_system_sync_works_ = file_system_sync_works;
        one_file_ = file_system_ = folder_ = 0;
        auto& requests = xlsx::detail::disk_sync_requests();
        saved_ = requests;
        requests.one_file = [](std::FILE* file) {
            ++one_file_;
            return std::fflush(file) == 0;
        };
        requests.file_system = [](std::FILE*) {
            ++file_system_;
            return file_system_sync_works_;
        };
        requests.folder = [](const std::filesystem::path&) {
            ++folder_;
            return true;
        };
    }
    ~CountedDiskSyncs() { xlsx::detail::disk_sync_requests() = saved_; }
    CountedDiskSyncs(const CountedDiskSyncs&) = delete;
    CountedDiskSyncs& operator=(const CountedDiskSyncs&) = delete;

    int one_file() const { return one_file_; }
    int file_system() const { return file_system_; }
    int folder() const { return folder_; }

  private:
    static inline bool file_system_sync_works_ = true;
    static inline int one_file_ = 0;
    static inline int file_system_ = 0;
    static inline int folder_ = 0;
    xlsx::detail::DiskSyncRequests saved_{};
};

// A folder's workbooks closed together share one sync of their file system from a few on; fewer,
// or where the file system cannot be synced at once, each workbook is synced alone. Every
// workbook is on the disk before its rename either way: synced alone or in its folder's sync;
// each folder's entries are synced once after the renames.
TEST(WorkbookFileTest, ClosedTogetherSyncOncePerFolderOrEachFileAlone) {
    struct Case {
        const char* what;
        std::size_t books_in_a;
        std::size_t books_in_b;
        bool file_system_sync_works;
        int file_system_syncs;
        int one_file_syncs;
    };
    const std::size_t few = xlsx::MIN_BOOKS_TO_SYNC_AT_ONCE - 1;
    const std::size_t enough = xlsx::MIN_BOOKS_TO_SYNC_AT_ONCE;
    const Case cases[] = {
        {"too few anywhere", few, 1, true, 0, static_cast<int>(few) + 1},
        {"enough in one folder", enough, 1, true, 1, 1},
        {"enough in both folders", enough, enough, true, 2, 0},
        {"a file system that cannot be synced at once", enough, 1, false, 1,
         static_cast<int>(enough) + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        std::vector<std::unique_ptr<xlsx::Workbook>> books;
        for (const auto& [name, count] : {std::pair{"a", c.books_in_a}, {"b", c.books_in_b}}) {
            std::filesystem::create_directory(folder / name);
            for (std::size_t i = 0; i < count; ++i) {
                books.push_back(std::make_unique<xlsx::Workbook>(folder / name /
                                                                 (std::to_string(i) + ".xlsx")));
                books.back()->add_worksheet("S").write_string(0, 0, "x");
            }
        }
        std::vector<xlsx::Workbook*> pointers;
        for (auto& book : books)
            pointers.push_back(book.get());

        CountedDiskSyncs syncs(c.file_system_sync_works);
        xlsx::Workbook::close_together(pointers);

        EXPECT_EQ(syncs.file_system(), c.file_system_syncs);
        EXPECT_EQ(syncs.one_file(), c.one_file_syncs);
        EXPECT_EQ(syncs.folder(), 2) << "each folder once, after its renames";
        for (const auto& book : books)
            EXPECT_TRUE(book->is_closed()) << book->path();
        EXPECT_EQ(ScratchFolder::entries_of(folder / "a").size(), c.books_in_a);
        EXPECT_EQ(ScratchFolder::entries_of(folder / "b").size(), c.books_in_b);
    }
}

#ifndef _WIN32
// Two workbooks for one file, spelled through a linked folder whose name sorts first: the one
// opened later stays, as after one close() after the other.
TEST(WorkbookFileTest, ClosedTogetherTheLaterWorkbookForOneFileStays) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder / "z");
    std::filesystem::create_directory_symlink(folder / "z", folder / "a");
    xlsx::Workbook earlier(folder / "z" / "same.xlsx");
    earlier.add_worksheet("S").write_string(0, 0, "earlier");
    xlsx::Workbook later(folder / "a" / "same.xlsx");
    later.add_worksheet("S").write_string(0, 0, "later");
    xlsx::Workbook* books[] = {&later, &earlier};
    xlsx::Workbook::close_together(books);
    EXPECT_EQ(cells_of(folder / "z" / "same.xlsx"), json::parse(R"({"A1": ["s", "later"]})"));
    EXPECT_EQ(ScratchFolder::entries_of(folder / "z"), std::vector<std::string>{"same.xlsx"});
}
#endif

// A prepared workbook is written whole but not yet at its path: dropped, it leaves nothing, and
// closed alone it lands like any other.
TEST(WorkbookFileTest, PreparedWorkbookAppearsOnlyWhenClosed) {
    ScratchFolder folder;
    {
        xlsx::Workbook dropped(folder / "dropped.xlsx");
        dropped.add_worksheet("S").write_string(0, 0, "x");
        dropped.prepare_close();
        EXPECT_THAT(error_of([&] { dropped.add_worksheet("T"); }), HasSubstr("closed"));
    }
    EXPECT_TRUE(folder.entries().empty());

    xlsx::Workbook closed(folder / "closed.xlsx");
    closed.add_worksheet("S").write_string(0, 0, "x");
    closed.prepare_close();
    EXPECT_FALSE(closed.is_closed());
    closed.close();
    EXPECT_EQ(cells_of(folder / "closed.xlsx"), json::parse(R"({"A1": ["s", "x"]})"));
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"closed.xlsx"});
}

TEST(WorkbookFileTest, WorkbookWithoutSheetsGetsAnEmptyOne) {
    ScratchFolder folder;
    const auto path = folder / "blank.xlsx";
    xlsx::Workbook book(path);
    book.close();
    const json read = xlsx_test::read_back("openpyxl", path);
    ASSERT_FALSE(read.is_null());
    EXPECT_EQ(read["sheets"][0]["name"], "Sheet1");
}

}  // namespace

namespace {

// Text holding a line break takes the wrapped-text format wherever its cell is written: held in the
// first row, streamed short (completed on the compressor thread) or long (escaped at once, the
// format put in behind the reference), with outer blanks kept; text without one keeps none.
TEST(WorkbookFormatsTest, TextOfSeveralLinesTakesTheWrappedFormatOnEveryRoad) {
    ScratchFolder folder;
    const auto path = folder / "lines.xlsx";
    xlsx::Workbook book(path);
    xlsx::Worksheet& sheet = book.add_worksheet("Sheet1");
    const std::string long_line(200, 'x');
    sheet.write_string(0, 0, "Kopf\nzweite");
    sheet.write_string(0, 1, "Kopf");
    sheet.write_string(1, 0, "a\nb", xlsx::TextSource::ValidUtf8);
    sheet.write_string(1, 1, " " + long_line + "\n<&>", xlsx::TextSource::ValidUtf8);
    sheet.write_string(1, 2, long_line);
    sheet.write_number(1, 3, "7", book.number_format_style("0.0"));
    book.close();

    const std::string quoted = xlsx_test::shell_quote(path.string());
    const std::string xml =
        xlsx_test::run_command("unzip -p " + quoted + " xl/worksheets/sheet1.xml").output;
    EXPECT_THAT(xml, HasSubstr("<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>Kopf\nzweite</t>"));
    EXPECT_THAT(xml, HasSubstr("<c r=\"B1\" t=\"inlineStr\"><is><t>Kopf</t>"));
    EXPECT_THAT(xml, HasSubstr("<c r=\"A2\" s=\"1\" t=\"s\"><v>0</v></c>"));
    EXPECT_THAT(xml,
                HasSubstr("<c r=\"B2\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> " +
                          long_line + "\n&lt;&amp;&gt;</t></is></c>"));
    EXPECT_THAT(xml, HasSubstr("<c r=\"C2\" t=\"inlineStr\"><is><t>" + long_line + "</t>"));
    EXPECT_THAT(xml, HasSubstr("<c r=\"D2\" s=\"2\"><v>7</v></c>"));
    const std::string styles =
        xlsx_test::run_command("unzip -p " + quoted + " xl/styles.xml").output;
    EXPECT_THAT(styles, HasSubstr("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                                  "xfId=\"0\" applyAlignment=\"1\"><alignment wrapText=\"1\"/></xf>"
                                  "<xf numFmtId=\"164\""));
}

// A workbook whose data is known to be small is deflated more thoroughly: the same cells, read
// back alike, in a clearly smaller file.
TEST(WorkbookFormatsTest, SmallDataIsDeflatedSmaller) {
    ScratchFolder folder;
    const auto write = [&](const std::string& name, bool small_data) {
        xlsx::WorkbookOptions options;
        options.small_data = small_data;
        const auto path = folder / name;
        xlsx::Workbook book(path, options);
        xlsx::Worksheet& sheet = book.add_worksheet("Sheet1");
        for (uint32_t row = 0; row < 3000; ++row) {
            for (uint16_t column = 0; column < 20; ++column) {
                if (column % 2 == 0)
                    sheet.write_string(row, column, "Foo");
                else
                    sheet.write_number(row, column, 12345.0 + row % 7);
            }
        }
        book.close();
        return path;
    };
    const auto fast = write("fast.xlsx", false);
    const auto thorough = write("thorough.xlsx", true);
    EXPECT_LT(std::filesystem::file_size(thorough) * 10, std::filesystem::file_size(fast) * 9);
    if (xlsx_test::reader_available("openpyxl")) {
        EXPECT_EQ(xlsx_test::read_back("openpyxl", thorough)["sheets"],
                  xlsx_test::read_back("openpyxl", fast)["sheets"]);
    }
}

// A whole number that General shows as the format "0" does is written without the format; one
// General might show otherwise (eleven digits and more), a fraction or another format keeps it.
TEST(WorkbookFormatsTest, WholeNumbersInTheFormatZeroGoWithoutIt) {
    ScratchFolder folder;
    const auto path = folder / "whole.xlsx";
    xlsx::Workbook book(path);
    const uint32_t whole = book.number_format_style("0");
    const uint32_t cents = book.number_format_style("0.00");
    xlsx::Worksheet& sheet = book.add_worksheet("Sheet1");
    sheet.write_string(0, 0, "header");
    struct Case {
        std::string text;  // written as text; empty: `value` as a double
        double value;
        uint32_t style;
        std::string cell;  // the cell as the sheet holds it, its reference left out
    };
    const std::string in_whole = " s=\"" + std::to_string(whole) + "\">";
    const std::string in_cents = " s=\"" + std::to_string(cents) + "\">";
    const std::vector<Case> cases = {
        {"545", 0, whole, "><v>545</v></c>"},
        {"-9999999999", 0, whole, "><v>-9999999999</v></c>"},
        {"", 545, whole, "><v>545</v></c>"},
        {"", -9999999999.0, whole, "><v>-9999999999</v></c>"},
        {"12345678901", 0, whole, in_whole + "<v>12345678901</v></c>"},
        {"", 12345678901.0, whole, in_whole + "<v>12345678901</v></c>"},
        {"", 1.5, whole, in_whole + "<v>1.5</v></c>"},
        {"2.5", 0, whole, in_whole + "<v>2.5</v></c>"},
        {"3", 0, cents, in_cents + "<v>3</v></c>"},
        {"", 3, cents, in_cents + "<v>3</v></c>"},
    };
    for (size_t row = 0; row < cases.size(); ++row) {
        const Case& c = cases[row];
        if (c.text.empty())
            sheet.write_number(static_cast<uint32_t>(row + 1), 0, c.value, c.style);
        else
            sheet.write_number(static_cast<uint32_t>(row + 1), 0, c.text, c.style);
    }
    book.close();
    const std::string xml =
        xlsx_test::run_command("unzip -p " + xlsx_test::shell_quote(path.string()) +
                               " xl/worksheets/sheet1.xml")
            .output;
    for (size_t row = 0; row < cases.size(); ++row) {
        const std::string reference = "A" + std::to_string(row + 2);
        EXPECT_THAT(xml, HasSubstr("<c r=\"" + reference + "\"" + cases[row].cell)) << reference;
    }
}

// Number formats go into styles.xml once each, cells refer to them, and marked text ranges reach
// the sheet; both readers see numbers, dates and their formats.
TEST(WorkbookFormatsTest, NumberFormatsAndTextMarkingReachTheWorkbook) {
    ScratchFolder folder;
    const auto path = folder / "formats.xlsx";
    xlsx::Workbook book(path);
    const uint32_t amount = book.number_format_style("#,##0.00 \"\u20AC\"");
    const uint32_t date = book.number_format_style("dd\\.mm\\.yyyy");
    EXPECT_EQ(book.number_format_style("#,##0.00 \"\u20AC\""), amount);
    EXPECT_NE(amount, date);
    EXPECT_THAT(error_of([&] { book.number_format_style(""); }), HasSubstr("1 to 255"));
    xlsx::Worksheet& sheet = book.add_worksheet("Sheet1");
    EXPECT_THAT(error_of([&] { sheet.write_number(0, 0, "1", 99); }), HasSubstr("format 99"));
    sheet.write_number(0, 0, "1234.5", amount);  // the held first row
    sheet.write_number(0, 1, 45293.0, date);
    sheet.write_number(1, 0, "-84.00", amount);  // a streamed row
    sheet.write_number(1, 1, 45293.0, date);
    sheet.write_string(1, 2, "01067", xlsx::TextSource::ValidUtf8);
    sheet.mark_text_as_meant(1, 2, 9, 2);
    sheet.mark_text_as_meant(1, 4, 1, 4);
    book.close();

    const std::string quoted = xlsx_test::shell_quote(path.string());
    const std::string styles =
        xlsx_test::run_command("unzip -p " + quoted + " xl/styles.xml").output;
    EXPECT_THAT(styles, HasSubstr("<numFmts count=\"2\"><numFmt numFmtId=\"164\" "
                                  "formatCode=\"#,##0.00 &quot;\u20AC&quot;\"/>"));
    // The default format, the one for text of several lines, the two number formats.
    EXPECT_THAT(styles, HasSubstr("<cellXfs count=\"4\">"));
    const std::string xml =
        xlsx_test::run_command("unzip -p " + quoted + " xl/worksheets/sheet1.xml").output;
    EXPECT_THAT(xml,
                HasSubstr("<c r=\"A2\" s=\"" + std::to_string(amount) + "\"><v>-84.00</v></c>"));
    EXPECT_THAT(xml, HasSubstr("<ignoredErrors><ignoredError sqref=\"C2:C10 E2\" "
                               "numberStoredAsText=\"1\"/></ignoredErrors>"));
    for (const std::string reader : {"openpyxl", "gnumeric"}) {
        if (!xlsx_test::reader_available(reader))
            continue;
        const json sheet_read = xlsx_test::read_back(reader, path)["sheets"][0];
        EXPECT_EQ(sheet_read["cells"], json::parse(R"({
            "A1": ["n", 1234.5], "B1": ["d", "2024-01-02 00:00:00"],
            "A2": ["n", -84], "B2": ["d", "2024-01-02 00:00:00"], "C2": ["s", "01067"]
        })"))
            << reader;
        EXPECT_EQ(sheet_read["formats"]["A2"].get<std::string>().find("#,##0.00"), 0u) << reader;
    }
}

}  // namespace
