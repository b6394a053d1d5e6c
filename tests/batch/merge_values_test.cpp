// Both merges type values per input file and column: an append merge may stack a German and an
// English file's amounts, and both become numbers.
#include "batch/merge_append.hpp"
#include "batch/merge_tabs.hpp"

#include <set>

#include "merge_fixture.hpp"
#include "support/many_looks.hpp"

namespace {

using namespace batch_test;
using nlohmann::json;

class MergeValuesTest : public BatchModuleTest {
  protected:
    std::vector<std::string> inputs() {
        return {
            write_csv("de.csv", "Betrag;Datum\n-84,00;02.01.2024\n1.234;03.01.2024\n").string(),
            write_csv("en.csv", "Betrag,Datum\n\"1,234.56\",01/13/2024\n\"2,500\",k.A.\n").string(),
        };
    }
};

TEST_F(MergeValuesTest, AppendDecidesEachInputsColumnsOnTheirOwn) {
    const auto files = inputs();
    const auto target = (files_ / "alle.xlsx").string();
    ASSERT_EQ(batch::merge_append(files, target, config::Settings::object(), nullptr), target);
    const json sheet = sheets_of(target)[0];
    EXPECT_EQ(sheet["cells"], json::parse(R"J([
        [["Betrag","s"],["Datum","s"]],
        [[-84,"n"],["2024-01-02 00:00:00","d"]],
        [[1234,"n"],["2024-01-03 00:00:00","d"]],
        [[1234.56,"n"],["2024-01-13 00:00:00","d"]],
        [[2500,"n"],["k.A.","s"]]
    ])J"));
    EXPECT_TRUE(
        logged("INFO - Spalte A \"Betrag\" als Zahlen mit Dezimalkomma geschrieben: " + files[0]));
    EXPECT_TRUE(
        logged("INFO - Spalte A \"Betrag\" als Zahlen mit Dezimalpunkt geschrieben: " + files[1]));
    EXPECT_TRUE(logged("INFO - Spalte B \"Datum\" als Datumswerte geschrieben, Monat vor Tag: " +
                       files[1]));
}

TEST_F(MergeValuesTest, TabsTypeEachSheetAndAsTextKeepsEveryValue) {
    const auto files = inputs();
    const auto target = (files_ / "tabs.xlsx").string();
    ASSERT_EQ(batch::merge_to_tabs(files, target, config::Settings::object(), nullptr), target);
    json sheets = sheets_of(target);
    EXPECT_EQ(sheets[0]["cells"][2], json::parse(R"J([[1234,"n"],["2024-01-03 00:00:00","d"]])J"));
    EXPECT_EQ(sheets[1]["cells"][2], json::parse(R"J([[2500,"n"],["k.A.","s"]])J"));

    const auto as_text = config::Settings::parse(R"({"detect_values": false})");
    ASSERT_EQ(batch::merge_to_tabs(files, target, as_text, nullptr), target);
    sheets = sheets_of(target);
    EXPECT_EQ(values_of(sheets[0]),
              (std::vector<std::vector<std::string>>{
                  {"Betrag", "Datum"}, {"-84,00", "02.01.2024"}, {"1.234", "03.01.2024"}}));
    EXPECT_TRUE(sheets[1]["formats"].empty());
}

// Number formats are the workbook's: two files with room for their looks each, but not for both,
// share the formats of the first, and the second file's rarer looks show in its common format with
// their own decimals.
TEST_F(MergeValuesTest, TabsOfManyLooksStayWithinTheWorkbooksFormats) {
    const std::vector<std::string> files = {
        write_csv("a.csv", test_support::many_looks_csv(1, 4, 10)).string(),
        write_csv("b.csv", test_support::many_looks_csv(5, 8, 10)).string()};
    const auto target = (files_ / "tabs.xlsx").string();
    ASSERT_EQ(batch::merge_to_tabs(files, target, config::Settings::object(), nullptr), target);
    const json sheets = sheets_of(target);
    std::set<std::string> codes;
    for (size_t sheet = 0; sheet < 2; ++sheet) {
        const json& cells = sheets[sheet]["cells"];
        ASSERT_EQ(cells.size(), 10u + 128u + 1u);
        for (size_t row = 11; row < cells.size(); ++row) {
            const std::string ref = "A" + std::to_string(row + 1);
            ASSERT_EQ(cells[row][0][1], "n") << sheet << ref;
            const std::string code = sheets[sheet]["formats"][ref];
            codes.insert(code);
            const int first = sheet == 0 ? 1 : 5;
            EXPECT_EQ(test_support::format_decimals(code),
                      test_support::many_looks_decimals(row - 11, first, first + 3))
                << sheet << ref << " " << code;
        }
    }
    EXPECT_LE(codes.size(), 200u);
    EXPECT_FALSE(
        logged("INFO - Die Arbeitsmappe hat Platz für höchstens 200 Zahlenformate; "
               "seltenere Schreibweisen zeigen das häufigste Format ihrer Spalte (mit "
               "ihren Nachkommastellen): " +
               files[0]));
    EXPECT_TRUE(
        logged("INFO - Die Arbeitsmappe hat Platz für höchstens 200 Zahlenformate; "
               "seltenere Schreibweisen zeigen das häufigste Format ihrer Spalte (mit "
               "ihren Nachkommastellen): " +
               files[1]));
}

}  // namespace
