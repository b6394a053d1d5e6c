// Tables longer than a sheet go on over further sheets, in the single conversion and in both
// merges: every sheet a complete table with the header again, rows in order and none lost, the
// same widths and frozen header, table names unique, and one WARNING naming the file, its rows and
// the sheets. Read back with openpyxl (every row counted) and from the package's own parts.
//
// These files hold a million rows and more: they are written streamed and kept few.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "batch/batch_conversion.hpp"
#include "batch/merge_append.hpp"
#include "batch/merge_tabs.hpp"
#include "converter/conversion.hpp"
#include "converter/sheet_series.hpp"
#include "merge_fixture.hpp"

namespace {

using batch_test::BatchModuleTest;
using converter::SHEET_DATA_ROWS;
using nlohmann::json;

const config::Settings NO_OPENING = config::Settings::parse(R"({"auto_open_explorer": false})");

// "Nr;Text" and rows "n;r<n>" for n = first .. first + rows - 1: numbers show the order.
std::filesystem::path write_numbered(const std::filesystem::path& path, size_t rows,
                                     size_t first = 1) {
    std::ofstream out(path, std::ios::binary);
    out << "Nr;Text\n";
    std::string line;
    for (size_t n = first; n < first + rows; ++n) {
        line = std::to_string(n);
        out << line << ";r" << line << '\n';
    }
    return path;
}

// One sheet of a summary as a short fact list: name, rows read (header included), the first data
// row's number and the last row's number, the table's ref.
struct SheetFacts {
    std::string name;
    size_t rows;
    long long first_number;
    long long last_number;
    std::string table_ref;
    bool operator==(const SheetFacts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SheetFacts& f) {
    return out << f.name << ": " << f.rows << " rows, " << f.first_number << ".." << f.last_number
               << ", " << f.table_ref;
}

// Checks what every sheet of a long table shares and returns the facts that differ.
std::vector<SheetFacts> sheet_facts(const json& summary) {
    std::vector<SheetFacts> facts;
    std::set<std::string> table_names;
    for (const json& sheet : summary["sheets"]) {
        EXPECT_EQ(sheet["first"], json::parse(R"(["Nr", "Text"])")) << sheet["name"];
        EXPECT_EQ(sheet["freeze"], "A2") << sheet["name"];
        EXPECT_EQ(sheet["tables"].size(), 1u) << sheet["name"];
        const json& last = sheet["last"];
        EXPECT_EQ(last[1], "r" + std::to_string(last[0].get<long long>())) << sheet["name"];
        table_names.insert(sheet["tables"][0]["name"].get<std::string>());
        facts.push_back({sheet["name"], sheet["rows"], sheet["second"][0].get<long long>(),
                         last[0].get<long long>(), sheet["tables"][0]["ref"]});
    }
    EXPECT_EQ(table_names.size(), facts.size()) << "table names are unique";
    return facts;
}

// The column widths of the sheet of that name.
json widths_of(const json& summary, const std::string& name) {
    for (const json& sheet : summary["sheets"]) {
        if (sheet["name"] == name)
            return sheet["widths"];
    }
    return nullptr;
}

class LongTableTest : public BatchModuleTest {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // Millions of rows through the instrumented build take the better part of an hour; the
        // plain build runs these, and the round trip takes a long table through the sanitizers.
        GTEST_SKIP() << "a million rows are left to the plain build";
#endif
        BatchModuleTest::SetUp();
    }
    std::vector<std::string> warnings() const {
        std::vector<std::string> found;
        for (const auto& entry : base_.log_entries()) {
            if (entry.rfind("WARNING - ", 0) == 0)
                found.push_back(entry.substr(10));
        }
        return found;
    }
};

std::string spread_warning(size_t rows, const std::string& sheets, const std::string& file) {
    return "Die Tabelle hat " + std::to_string(rows) +
           " Datenzeilen, mehr als ein Excel-Blatt fasst (1048575)" +
           "; sie geht auf 2 Blättern weiter (" + sheets + "), jedes mit der Kopfzeile: " + file;
}

TEST_F(LongTableTest, SingleConversionFillsTheSheetToItsLastRowThenGoesOn) {
    struct Case {
        size_t rows;
        std::vector<SheetFacts> sheets;
    };
    const Case cases[] = {
        {SHEET_DATA_ROWS, {{"Daten-Export", 1048576, 1, 1048575, "A1:B1048576"}}},
        {SHEET_DATA_ROWS + 1,
         {{"Daten-Export", 1048576, 1, 1048575, "A1:B1048576"},
          {"Daten-Export (2)", 2, 1048576, 1048576, "A1:B2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        const auto input = write_numbered(files_ / "lang.csv", c.rows).string();
        const size_t warnings_before = warnings().size();
        size_t sheets = 0;
        const auto output = converter::run_conversion(input, &NO_OPENING, sheets);
        ASSERT_TRUE(output);
        EXPECT_EQ(sheets, c.sheets.size());
        const json summary = test_support::summarize_with_openpyxl(*output);
        EXPECT_EQ(sheet_facts(summary), c.sheets);
        // Every sheet of the table gets the widths of the first.
        for (const json& sheet : summary["sheets"])
            EXPECT_EQ(sheet["widths"], summary["sheets"][0]["widths"]) << sheet["name"];
        const auto all = warnings();
        const std::vector<std::string> added(all.begin() + static_cast<long>(warnings_before),
                                             all.end());
        if (c.sheets.size() == 1) {
            EXPECT_TRUE(added.empty());
        } else {
            EXPECT_EQ(added, std::vector<std::string>{spread_warning(
                                 c.rows, R"x("Daten-Export", "Daten-Export (2)")x", input)});
        }
    }
}

// A further sheet writes its cells as the first does: a text of several lines in its only row
// shows them there too.
TEST_F(LongTableTest, TextOfSeveralLinesWrapsOnTheFurtherSheet) {
    const auto input = write_numbered(files_ / "zeilen.csv", SHEET_DATA_ROWS);
    {
        std::ofstream out(input, std::ios::binary | std::ios::app);
        out << SHEET_DATA_ROWS + 1 << ";\"oben\nunten\"\n";
    }
    size_t sheets = 0;
    const auto output = converter::run_conversion(input.string(), &NO_OPENING, sheets);
    ASSERT_TRUE(output);
    ASSERT_EQ(sheets, 2u);
    const auto read = test_support::run_host_program(
        "/usr/bin/python3",
        {"-c",
         "import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read("
         "'xl/worksheets/sheet2.xml').decode())",
         *output},
        {2});
    ASSERT_TRUE(read.started && read.exit_code == 0) << read.error;
    EXPECT_NE(read.output.find("<c r=\"B2\" s=\"1\" t=\"s\">"), std::string::npos) << read.output;
    EXPECT_EQ(read.output.find("<c r=\"B1\" s="), std::string::npos) << read.output;
}

TEST_F(LongTableTest, MergesGoOnOverFurtherSheetsInTheirOwnNaming) {
    const auto a = write_numbered(files_ / "a.csv", 3).string();
    const auto b = write_numbered(files_ / "b.csv", 2, 7).string();
    const auto long_input = write_numbered(files_ / "lang.csv", SHEET_DATA_ROWS + 2).string();
    // Named like the long input's further sheets, before and after it: they must not clash, and
    // the warning names the sheets the long table took.
    const auto clash = write_numbered(files_ / "lang (2).csv", 1, 5).string();
    const auto later_clash = write_numbered(files_ / "lang (3).csv", 1, 9).string();

    const config::ConversionSettings settings = config::conversion_settings(NO_OPENING);
    const std::string tabs = (files_ / "tabs.xlsx").string();
    std::vector<batch::SpreadTable> spread;
    ASSERT_EQ(batch::merge_to_tabs({a, clash, long_input, later_clash, b}, tabs, settings, {}, {},
                                   &spread),
              tabs);
    // What the end of the run tells the dashboard's box.
    EXPECT_EQ(spread, (std::vector<batch::SpreadTable>{{long_input, 2, {"lang", "lang (3)"}}}));
    const json tab_summary = test_support::summarize_with_openpyxl(tabs);
    EXPECT_EQ(widths_of(tab_summary, "lang (3)"), widths_of(tab_summary, "lang"));
    EXPECT_EQ(sheet_facts(tab_summary),
              (std::vector<SheetFacts>{{"a", 4, 1, 3, "A1:B4"},
                                       {"lang (2)", 2, 5, 5, "A1:B2"},
                                       {"lang", 1048576, 1, 1048575, "A1:B1048576"},
                                       {"lang (3)", 3, 1048576, 1048577, "A1:B3"},
                                       {"lang (3) (2)", 2, 9, 9, "A1:B2"},
                                       {"b", 3, 7, 8, "A1:B3"}}));
    const auto all_warnings = warnings();
    EXPECT_NE(std::find(all_warnings.begin(), all_warnings.end(),
                        spread_warning(SHEET_DATA_ROWS + 2, R"x("lang", "lang (3)")x", long_input)),
              all_warnings.end());

    // Append: 600,000 + 500,000 rows cross the limit once; the rows stay in list order.
    const auto first_half = write_numbered(files_ / "teil1.csv", 600000).string();
    const auto second_half = write_numbered(files_ / "teil2.csv", 500000, 600001).string();
    const std::string append = (files_ / "append.xlsx").string();
    ASSERT_EQ(batch::merge_append({first_half, second_half}, append, settings, {}, {}, &spread),
              append);
    EXPECT_EQ(
        spread,
        (std::vector<batch::SpreadTable>{{"Merged Data", 2, {"Merged Data", "Merged Data (2)"}}}));
    const json append_summary = test_support::summarize_with_openpyxl(append);
    EXPECT_EQ(widths_of(append_summary, "Merged Data (2)"),
              widths_of(append_summary, "Merged Data"));
    EXPECT_EQ(sheet_facts(append_summary),
              (std::vector<SheetFacts>{{"Merged Data", 1048576, 1, 1048575, "A1:B1048576"},
                                       {"Merged Data (2)", 51426, 1048576, 1100000, "A1:B51426"}}));
    EXPECT_EQ(warnings().back(),
              spread_warning(1100000, R"x("Merged Data", "Merged Data (2)")x", append));

    // A batch tells each file's sheets.
    const batch::BatchResult batch_result =
        batch::convert_batch_reporting_files({a, long_input}, settings, {});
    std::map<std::string, size_t> sheets;
    for (const auto& file : batch_result) {
        EXPECT_TRUE(file.succeeded) << file.input << ": " << file.cause;
        sheets[file.input] = file.sheets;
    }
    EXPECT_EQ(sheets, (std::map<std::string, size_t>{{a, 1}, {long_input, 2}}));
}

}  // namespace
