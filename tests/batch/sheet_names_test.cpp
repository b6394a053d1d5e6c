#include "batch/sheet_names.hpp"

#include "batch/merge_tabs.hpp"
#include "merge_fixture.hpp"
#include "xlsx/cell_rules.hpp"

namespace {

using namespace batch_test;

TEST(SheetBaseName, IsTheFileNameWithoutFolderAndLastExtensionCutTo31Characters) {
    const std::string forty(40, 'L');
    // 30 letters and a character of two UTF-16 units: Excel counts 32, so the emoji goes.
    const std::string emoji_at_the_limit = std::string(30, 'e') + "\xF0\x9F\x98\x80" + "x";
    struct Case {
        std::string input;
        std::string name;
    };
    const Case cases[] = {
        {"/daten/sales.2023.csv", "sales.2023"},
        {"relativ/Umsätze.CSV", "Umsätze"},
        {"ohne_endung", "ohne_endung"},
        {"/daten/.csv", ".csv"},
        {"/daten/" + forty + ".csv", std::string(31, 'L')},
        {"/daten/" + std::string(29, 'a') + "äöü.csv", std::string(29, 'a') + "äö"},
        {"/daten/" + emoji_at_the_limit + ".csv", std::string(30, 'e')},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(batch::sheet_base_name(c.input), c.name) << c.input;
    }
}

TEST(MendSheetName, MakesEveryRefusedNameAcceptableAndKeepsGoodOnes) {
    struct Case {
        std::string name;
        std::string mended;
    };
    const Case cases[] = {
        {"Umsatz 2024", "Umsatz 2024"},
        {"Grüße & Co.", "Grüße & Co."},
        {"it's", "it's"},
        {"History2", "History2"},
        {"x[1]", "x_1_"},
        {"a:b*c?d/e\\f", "a_b_c_d_e_f"},
        {"'zitiert'", "zitiert"},
        {"''a'''", "a"},
        {"'''", "Sheet"},
        {"", "Sheet"},
        {"History", "History_"},
        {"hIsToRy", "hIsToRy_"},
        {"'History'", "History_"},
        {"Tab\tEnde", "Tab_Ende"},
        {"\xFF\xFE"
         "roh",
         "__roh"},
        {"\xC3", "_"},
    };
    for (const auto& c : cases) {
        const std::string mended = batch::mend_sheet_name(c.name);
        EXPECT_EQ(mended, c.mended) << c.name;
        EXPECT_TRUE(xlsx::is_valid_sheet_name(mended)) << c.name;
    }
}

class SheetNamerTest : public BatchModuleTest {};

TEST_F(SheetNamerTest, CollisionsIgnoringCaseGetNumbersWithin31CharactersAndAWarning) {
    batch::SheetNamer namer;
    const std::string long_a = "/x/" + std::string(35, 'L') + "a.csv";
    const std::string long_b = "/x/" + std::string(35, 'L') + "b.csv";
    struct Step {
        std::string input;
        std::string name;
    };
    const Step steps[] = {
        {"/a/data.csv", "data"},        {"/b/data.csv", "data (2)"},
        {"/c/DATA.csv", "DATA (3)"},    {"/d/data (2).csv", "data (2) (2)"},
        {long_a, std::string(31, 'L')}, {long_b, std::string(27, 'L') + " (2)"},
        {"/e/History.csv", "History_"}, {"/f/history_.csv", "history_ (2)"},
        {"/g/Ärger.csv", "Ärger"},      {"/h/ärger.csv", "ärger (2)"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(namer.name_for(step.input), step.name) << step.input;
    }
    EXPECT_TRUE(
        logged("WARNING - Blattname \"data\" geändert in \"data (2)\" (bereits vergeben): "
               "/b/data.csv"));
    EXPECT_TRUE(
        logged("WARNING - Blattname \"History\" geändert in \"History_\" (in Excel nicht "
               "erlaubt): /e/History.csv"));
    EXPECT_TRUE(
        logged("WARNING - Blattname \"history_\" geändert in \"history_ (2)\" (bereits "
               "vergeben): /f/history_.csv"));
    // One warning per changed name; unchanged names (also the cut ones) log nothing.
    EXPECT_EQ(base_.log_entries().size(), 7u);
}

TEST_F(SheetNamerTest, TabsMergeOfClashingAndRefusedNamesWritesEverySheet) {
    const std::string forty(40, 'N');
    const std::vector<std::string> inputs = {
        write_csv("eins/data.csv", "a\n1\n").string(),
        write_csv("zwei/data.csv", "a\n2\n").string(),
        write_csv("x[1].csv", "a\n3\n").string(),
        write_csv(forty + ".csv", "a\n4\n").string(),
        write_csv("'zitiert'.csv", "a\n5\n").string(),
    };
    const auto target = (files_ / "tabs.xlsx").string();
    config::Settings config = config::Settings::object();
    config["auto_open_explorer"] = false;

    ASSERT_EQ(batch::merge_to_tabs(inputs, target, config), target);

    EXPECT_EQ(sheet_names_of(target), (std::vector<std::string>{"data", "data (2)", "x_1_",
                                                                std::string(31, 'N'), "zitiert"}));
    EXPECT_TRUE(desktop_.calls().empty());
}

}  // namespace
