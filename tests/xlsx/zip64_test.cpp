// ZIP64: real workbooks would need 4 GiB to reach it, so the thresholds are lowered and the
// container is checked with unzip, zipinfo and a workbook reader.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "xlsx/workbook.hpp"
#include "xlsx_test_support.hpp"

namespace {

using testing::HasSubstr;
using testing::Not;
using xlsx_test::ScratchFolder;

std::string write_book(const std::filesystem::path& path, xlsx::WorkbookOptions options,
                       uint32_t rows) {
    xlsx::Workbook book(path, options);
    xlsx::Worksheet& sheet = book.add_worksheet("Data");
    sheet.write_string(0, 0, "n");
    sheet.write_string(0, 1, "text");
    for (uint32_t row = 1; row <= rows; ++row) {
        sheet.write_number(row, 0, static_cast<double>(row));
        sheet.write_string(row, 1, "Zeile " + std::to_string(row * 7919 % 100003));
    }
    sheet.add_table(0, 0, rows, 1, {{}, "TableStyleMedium 2", true});
    book.close();
    return xlsx_test::shell_quote(path.string());
}

TEST(Zip64Test, SwitchesOverForLargeEntriesOffsetsAndCounts) {
    ScratchFolder folder;
    // The sheet (several MB of XML in many 1 MB chunks) passes the size threshold, the parts
    // after it sit past the offset threshold, and the nine entries pass the count threshold.
    const std::string book = write_book(folder / "big.xlsx", {4096, 5}, 200000);
    const auto unzip = xlsx_test::run_command("unzip -t " + book);
    EXPECT_EQ(unzip.exit_code, 0) << unzip.output;
    EXPECT_THAT(unzip.output, HasSubstr("No errors detected"));

    const std::string details = xlsx_test::run_command("zipinfo -v " + book).output;
    EXPECT_THAT(details, HasSubstr("minimum software version required to extract:   4.5"));
    EXPECT_THAT(details, HasSubstr("PKWARE 64-bit sizes"));
    // Python's zipfile takes the entry count from the ZIP64 end record, which must be present.
    const auto entries = xlsx_test::run_command(
        std::string(xlsx_test::PYTHON) +
        " -c 'import sys, zipfile; data = open(sys.argv[1], \"rb\").read(); "
        "print(len(zipfile.ZipFile(sys.argv[1]).namelist()), b\"PK\\x06\\x06\" in data, "
        "b\"PK\\x06\\x07\" in data)' " +
        book);
    EXPECT_EQ(entries.output, "9 True True\n");

    const auto last_row =
        xlsx_test::run_command("unzip -p " + book +
                               " xl/worksheets/sheet1.xml | grep -c "
                               "'<row r=\"200001\"><c r=\"A200001\"><v>200000</v>'");
    EXPECT_EQ(last_row.output, "1\n");

    if (!xlsx_test::reader_available("openpyxl"))
        return;
    const auto read = xlsx_test::run_command(
        std::string(xlsx_test::PYTHON) +
        " -c 'import sys, openpyxl; ws = openpyxl.load_workbook(sys.argv[1], read_only=True)"
        "[\"Data\"]; print(ws.max_row, ws[\"A200001\"].value)' " +
        book);
    EXPECT_EQ(read.output, "200001 200000\n");
}

TEST(Zip64Test, StaysClassicBelowTheThresholds) {
    ScratchFolder folder;
    const std::string book = write_book(folder / "small.xlsx", {}, 1000);
    EXPECT_EQ(xlsx_test::run_command("unzip -tq " + book).exit_code, 0);
    const std::string details = xlsx_test::run_command("zipinfo -v " + book).output;
    EXPECT_THAT(details, Not(HasSubstr("Zip64")));
    EXPECT_THAT(details, Not(HasSubstr("64-bit")));
}

}  // namespace
