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

    std::string cwd() const { return fs::current_path().string(); }

    TempFolder work_;
    fs::path previous_;
};

TEST_F(OutputPathTest, FolderAndNameRules) {
    const std::string here = cwd();
    struct Case {
        std::string input;
        config::Settings config;
        std::string expected;
    };
    const Case cases[] = {
        // No output folder: beside the input, made absolute and normalised.
        {"Report.CSV", {{"output_directory", ""}}, here + "/Report.xlsx"},
        {"data/../data/./a.csv", {}, here + "/data/a.xlsx"},
        {"/srv/in//x/a.b.csv", {}, "/srv/in/x/a.b.xlsx"},
        {"data/.csv", {}, here + "/data/.csv.xlsx"},
        {"data/..CSV", {}, here + "/data/..CSV.xlsx"},
        // An existing output folder is used as written, a relative one stays relative.
        {"data/a.csv", {{"output_directory", "exports"}}, "exports/a.xlsx"},
        {"/elsewhere/a.csv", {{"output_directory", here + "/exports"}}, here + "/exports/a.xlsx"},
        // Anything that is not an existing folder falls back to the input's folder, silently.
        {"data/a.csv", {{"output_directory", "missing"}}, here + "/data/a.xlsx"},
        {"data/a.csv", {{"output_directory", "plainfile"}}, here + "/data/a.xlsx"},
        {"data/a.csv", {{"output_directory", 7}}, here + "/data/a.xlsx"},
        {"data/a.csv", {{"output_directory", nullptr}}, here + "/data/a.xlsx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(converter::output_path_for(c.input, config::conversion_settings(c.config)),
                  c.expected)
            << c.input << " with " << c.config.dump();
    }
}

}  // namespace
