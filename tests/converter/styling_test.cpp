/*
 * Turns small JSON settings into conversion settings and checks which table style name and which
 * sheet plan follow from them. The plan tests build tables in memory and look at the table range,
 * autofilter, frozen header and column widths, so no workbook is written. All tests share one
 * style catalogue, which a global environment fills before the first of them runs.
 */
#include "converter/styling.hpp"

#include <gtest/gtest.h>

#include "config/test_support.hpp"
#include "styles/styles.hpp"

namespace {

// The catalogue is built once per process, so the custom record used below (its `excel` is
// null, as a hand-written custom_style.json may have it) is put in place before any test runs.
class CatalogueWithCustomRecord : public testing::Environment {
  public:
    // The order matters: the record must be on disk and the base folder set before STYLES_DATA()
    // is first called, because that call builds the catalogue for the whole process.
    void SetUp() override {
        folder_ = std::make_unique<test_support::TempFolder>();
        test_support::write_file(*folder_ / "custom_style.json",
                                 R"({"excel": null, "name_de": "Firma"})");
        config::set_base_dir_for_testing(folder_->path().string());
        styles::STYLES_DATA();
    }
    // Runs after the last test and deletes the folder while the program is still in normal
    // operation, not during static destruction.
    void TearDown() override { folder_.reset(); }

  private:
    // Held by pointer because the environment object is created during static initialization,
    // while the folder should come into being in SetUp.
    std::unique_ptr<test_support::TempFolder> folder_;
};

// The initializer registers the environment before main starts the tests. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto* const CATALOGUE = testing::AddGlobalTestEnvironment(new CatalogueWithCustomRecord);

TEST(ChosenTableStyle, FollowsTheDesignAndItsEdgeCases) {
    struct Case {
        const char* config;
        // No value means no table style at all, which differs from an empty name: an empty
        // custom_design gives no value, one of blanks alone gives "". A missing custom_design is a
        // third case and falls back to TableStyleMedium2.
        std::optional<std::string> style;
    };
    const Case cases[] = {
        {R"({"design_id": "blue_prem"})", "TableStyleMedium2"},
        {R"({"design_id": "darkblue"})", "TableStyleDark2"},
        {R"({"design_id": "none"})", std::nullopt},
        {R"({"design_id": "custom_input", "custom_design": "TableStyleMedium 17"})",
         "TableStyleMedium17"},
        {R"({"design_id": "custom_input", "custom_design": ""})", std::nullopt},
        {R"({"design_id": "custom_input"})", "TableStyleMedium2"},
        // Unknown names are passed on, only blanks go.
        {R"({"design_id": "custom_input", "custom_design": " Mein Stil <&> 9 "})", "MeinStil<&>9"},
        {R"({"design_id": "custom_input", "custom_design": "   "})", ""},
        // Ids that name no record fall back to the first record, blue_std.
        {R"({"design_id": "no_such_design"})", "TableStyleLight9"},
        {R"({"design_id": "Blue_Prem"})", "TableStyleLight9"},
        {R"({"design_id": null})", "TableStyleLight9"},
        {R"({"design_id": 4})", "TableStyleLight9"},
        {R"({})", "TableStyleLight9"},
        // The custom record's null `excel` gets the fallback name.
        {R"({"design_id": "custom"})", "TableStyleMedium2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(converter::chosen_table_style(
                      config::conversion_settings(config::Settings::parse(c.config))),
                  c.style)
            << c.config;
    }
}

TEST(PlanExcelStyle, TableCoversHeaderAndEveryDataRow) {
    auto table = csv::make_table({"A", "B", "C"}, {{"1", "2", "3"}});
    auto plan = converter::plan_excel_style(
        table, config::conversion_settings(config::Settings::parse(R"({"design_id": "green"})")));
    // The lines below dereference the optional, so the test must stop if it is empty.
    ASSERT_TRUE(plan.table);
    // Indexes count from 0 with the header as row 0, so one data row makes 1 the last row and
    // three columns make 2 the last column.
    EXPECT_EQ(plan.table->last_row, 1u);  // A1:C2
    EXPECT_EQ(plan.table->last_column, 2u);
    EXPECT_EQ(plan.table->column_names, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(plan.table->style_name, "TableStyleMedium4");
    EXPECT_TRUE(plan.table->autofilter);
    EXPECT_TRUE(plan.freeze_header_row);
}

TEST(PlanExcelStyle, SwitchesActIndependently) {
    auto table = csv::make_table({"A"}, {{"x"}});
    struct Case {
        const char* config;
        bool has_table;
        bool autofilter;
        bool freeze;
    };
    // Each config names just what it changes. The first two rows thus also show that table,
    // autofilter and freezing are on by default.
    const Case cases[] = {
        {R"({"filtering": false})", true, false, true},
        {R"({"freeze_top_row": false})", true, true, false},
        {R"({"design_id": "none"})", false, false, true},
        {R"({"design_id": "none", "freeze_top_row": false})", false, false, false},
        {R"({"design_id": "custom_input", "custom_design": ""})", false, false, true},
    };
    for (const auto& c : cases) {
        auto plan = converter::plan_excel_style(
            table, config::conversion_settings(config::Settings::parse(c.config)));
        EXPECT_EQ(plan.table.has_value(), c.has_table) << c.config;
        // Without a table there is no autofilter to compare, so the false in those cases is a mere
        // placeholder.
        if (plan.table) {
            EXPECT_EQ(plan.table->autofilter, c.autofilter) << c.config;
        }
        EXPECT_EQ(plan.freeze_header_row, c.freeze) << c.config;
        EXPECT_EQ(plan.column_widths.size(), 1u) << "widths are set with or without a table";
    }
}

TEST(PlanExcelStyle, TablesWithoutDataRowsOrColumnsStayAsWritten) {
    // Names a design that does give a style, so a missing table can be put down to the missing
    // rows or columns.
    const config::Settings config = config::Settings::parse(R"({"design_id": "blue_prem"})");
    std::vector<csv::Table> tables;
    tables.push_back(csv::make_table({"A", "B"}, {}));  // header only
    tables.push_back(csv::make_table({}, {}));          // no columns at all
    for (const auto& table : tables) {
        auto plan = converter::plan_excel_style(table, config::conversion_settings(config));
        EXPECT_FALSE(plan.table);
        EXPECT_TRUE(plan.column_widths.empty());
        EXPECT_FALSE(plan.freeze_header_row);
    }
}

TEST(PlanExcelStyle, WidthsAreContentPlusFourCappedAtSixty) {
    const std::string name56(56, 'N');
    // Headers count as content: "Kundennummer" gives 12 + 4 = 16, while "ID" yields to "1234" with
    // 4 + 4 = 8. The 56-character header reaches 60 exactly, and the 80-character text would be 84
    // but is capped.
    auto table = csv::make_table({"ID", "Kundennummer", "Text", name56, "Größe", "leer"},
                                 {{"1234", "12345", std::string(80, 'x'), "a", "äöüßé", ""},
                                  {"12", "", "kurz", "", "Maß", ""}});
    auto plan =
        converter::plan_excel_style(table, config::conversion_settings(config::Settings::object()));
    // Characters, not bytes: "äöüßé" is five characters in ten bytes.
    EXPECT_EQ(plan.column_widths, (std::vector<double>{8, 16, 60, 60, 9, 8}));
}

TEST(PlanExcelStyle, WidthSampleIsTheFirst3000Rows) {
    for (size_t long_row : {size_t{2999}, size_t{3000}}) {
        // With 5000 rows both tested indexes lie well inside the table. The short cells give 1 + 4
        // = 5, the long one 30 + 4 = 34 if it is sampled.
        std::vector<std::vector<std::string>> rows(5000, std::vector<std::string>{"x"});
        rows[long_row][0] = std::string(30, 'y');
        auto table = csv::make_table({"V"}, rows);
        auto plan = converter::plan_excel_style(
            table, config::conversion_settings(config::Settings::object()));
        // Row index 2999 is the 3000th data row and counts; the 3001st does not.
        EXPECT_EQ(plan.column_widths.at(0), long_row == 2999 ? 34.0 : 5.0) << long_row;
    }
}

}  // namespace
