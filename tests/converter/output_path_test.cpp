#include "converter/output_path.hpp"

#include <gtest/gtest.h>

#include "config/test_support.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

TEST(OutputBaseName, RemovesTheLastExtensionButNeverLeadingDots) {
    const std::pair<const char*, const char*> cases[] = {
        {"report.csv", "report"},  {"Report.CSV", "Report"},   {"a.b.csv", "a.b"},
        {".csv", ".csv"},          {"..csv", "..csv"},         {"...CsV", "...CsV"},
        {"..a.csv", "..a"},        {".hidden.csv", ".hidden"}, {"noext", "noext"},
        {"trailing.", "trailing"}, {"Grüße.csv", "Grüße"},
    };
    for (const auto& [name, base] : cases) {
        EXPECT_EQ(converter::output_base_name(name), base) << name;
    }
}

// Runs in a scratch working directory, because relative inputs and output folders are resolved
// against it.
class OutputPathTest : public testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        fs::current_path(work_.path());
        fs::create_directories(work_ / "exports");
        fs::create_directories(work_ / "data");
        test_support::write_file(work_ / "plainfile", "x");
    }
    void TearDown() override { fs::current_path(previous_); }

    TempFolder work_;
    fs::path previous_;
};

// The path as this system writes it: Windows joins and normalises with backslashes (a folder
// given with slashes keeps them, as the user wrote it).
std::string native(const fs::path& path) {
    return fs::path(path).make_preferred().string();
}

TEST_F(OutputPathTest, FolderAndNameRules) {
    const fs::path here = fs::current_path();
    const std::string exports = here.string() + "/exports";
    struct Case {
        std::string input;
        config::Settings config;
        std::string expected;
    };
    const Case cases[] = {
        // No output folder: beside the input, made absolute and normalised.
        {"Report.CSV", {{"output_directory", ""}}, native(here / "Report.xlsx")},
        {"data/../data/./a.csv", {}, native(here / "data/a.xlsx")},
        {"/srv/in//x/a.b.csv", {}, native(fs::absolute("/srv/in/x/a.b.xlsx"))},
        {"data/.csv", {}, native(here / "data/.csv.xlsx")},
        {"data/..CSV", {}, native(here / "data/..CSV.xlsx")},
        // An existing output folder is used as written, a relative one stays relative.
        {"data/a.csv", {{"output_directory", "exports"}}, native("exports/a.xlsx")},
        {"/elsewhere/a.csv",
         {{"output_directory", exports}},
         (fs::path(exports) / "a.xlsx").string()},
        // Anything that is not an existing folder falls back to the input's folder, silently.
        {"data/a.csv", {{"output_directory", "missing"}}, native(here / "data/a.xlsx")},
        {"data/a.csv", {{"output_directory", "plainfile"}}, native(here / "data/a.xlsx")},
        {"data/a.csv", {{"output_directory", 7}}, native(here / "data/a.xlsx")},
        {"data/a.csv", {{"output_directory", nullptr}}, native(here / "data/a.xlsx")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(converter::output_path_for(c.input, config::conversion_settings(c.config)),
                  c.expected)
            << c.input << " with " << c.config.dump();
    }
}

}  // namespace
