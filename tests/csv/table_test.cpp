#include <gtest/gtest.h>

#include <stdexcept>
#include <string_view>
#include <vector>

#include "csv/table.hpp"
#include "table_text.hpp"

namespace {

using csv_test::Plain;

TEST(Table, FirstRowsAndColumnsCopyTheTopLeftCorner) {
    const csv::Table table =
        csv::make_table({"a", "b", "c"}, {{"1", "2", "3"}, {"4"}, {"7", "8", "9"}});
    EXPECT_EQ(csv_test::plain(table.first_rows(2)),
              (Plain{{"a", "b", "c"}, {{"1", "2", "3"}, {"4", "", ""}}}));
    EXPECT_EQ(csv_test::plain(table.first_rows(99)), csv_test::plain(table));
    EXPECT_EQ(csv_test::plain(table.first_rows(0)), (Plain{{"a", "b", "c"}, {}}));
    EXPECT_EQ(csv_test::plain(table.first_columns(1)), (Plain{{"a"}, {{"1"}, {"4"}, {"7"}}}));
    EXPECT_EQ(csv_test::plain(table.first_columns(0)), Plain{});
    // A copy is independent of its source.
    csv::Table top = table.first_rows(1);
    top.set_column_name(0, "renamed");
    EXPECT_EQ(table.column_name(0), "a");
}

TEST(Table, RenamedAndGeneratedColumnNames) {
    csv::Table table = csv::make_table({"x", ""}, {{"1", "2", "3"}});
    EXPECT_EQ(csv_test::plain(table), (Plain{{"x", "", "Column3"}, {{"1", "2", "3"}}}));
    table.set_column_name(1, "neu");
    table.set_column_name(2, "");
    EXPECT_EQ(csv_test::plain(table), (Plain{{"x", "neu", ""}, {{"1", "2", "3"}}}));
    EXPECT_EQ(csv_test::plain(table.first_rows(1)), (Plain{{"x", "neu", ""}, {{"1", "2", "3"}}}));
}

// The writer walks rows with row_values: it must give exactly what value() gives, for short
// rows, rows wider than the header and an empty first cell.
TEST(Table, RowValuesMatchValueForEveryShapeOfRow) {
    const csv::Table table = csv::make_table(
        {"a", "b"}, {{"1", "2"}, {"4"}, {"", "x", "wide"}, {""}, {"7", "", "9"}, {"last"}});
    std::vector<std::string_view> values;
    for (size_t row = 0; row < table.row_count(); ++row) {
        table.row_values(row, values);
        ASSERT_EQ(values.size(), table.column_count());
        for (size_t column = 0; column < table.column_count(); ++column)
            EXPECT_EQ(values[column], table.value(row, column)) << row << "," << column;
    }
    EXPECT_THROW(table.row_values(table.row_count(), values), std::out_of_range);
}

TEST(Table, OutOfRangeAccessThrows) {
    csv::Table table = csv::make_table({"a"}, {{"1"}});
    EXPECT_THROW(table.value(1, 0), std::out_of_range);
    EXPECT_THROW(table.value(0, 1), std::out_of_range);
    EXPECT_THROW(table.column_name(1), std::out_of_range);
    EXPECT_THROW(table.set_column_name(1, "b"), std::out_of_range);
    const csv::Table empty;
    EXPECT_EQ(empty.column_count(), 0u);
    EXPECT_EQ(empty.row_count(), 0u);
}

struct StackCase {
    const char* what;
    std::vector<Plain> inputs;
    Plain expected;
};

csv::Table table_of(const Plain& plain) {
    return csv::make_table(plain.names, plain.rows);
}

TEST(StackTables, LinesColumnsUpByNameAndOccurrence) {
    const StackCase cases[] = {
        {"equal columns keep exactly those",
         {{{"a", "b"}, {{"1", "2"}}}, {{"a", "b"}, {{"3", "4"}}}},
         {{"a", "b"}, {{"1", "2"}, {"3", "4"}}}},
        {"other order and a new column",
         {{{"a", "b"}, {{"1", "2"}}}, {{"c", "b", "a"}, {{"5", "4", "3"}}}},
         {{"a", "b", "c"}, {{"1", "2", ""}, {"3", "4", "5"}}}},
        {"a missing column gives empty cells",
         {{{"a", "b"}, {{"1", "2"}}}, {{"b"}, {{"4"}}}},
         {{"a", "b"}, {{"1", "2"}, {"", "4"}}}},
        {"k-th repeated name lines up with the k-th",
         {{{"x", "x"}, {{"1", "2"}}}, {{"x", "y", "x", "x"}, {{"3", "9", "4", "5"}}}},
         {{"x", "x", "y", "x"}, {{"1", "2", "", ""}, {"3", "4", "9", "5"}}}},
        {"empty names line up too",
         {{{"", "a"}, {{"1", "2"}}}, {{"a", ""}, {{"3", "4"}}}},
         {{"", "a"}, {{"1", "2"}, {"4", "3"}}}},
        {"header-only and empty inputs add no rows",
         {{{"a"}, {}}, {}, {{"a"}, {{"1"}}}},
         {{"a"}, {{"1"}}}},
        {"no inputs", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<csv::Table> inputs;
        for (const auto& input : c.inputs)
            inputs.push_back(table_of(input));
        EXPECT_EQ(csv_test::plain(csv::stack_tables(std::move(inputs))), c.expected) << c.what;
    }
}

}  // namespace
