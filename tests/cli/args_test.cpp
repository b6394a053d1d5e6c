#include "cli/args.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/modes.hpp"
#include "config/test_support.hpp"

namespace {

using namespace test_support;

struct ArgsCase {
    std::vector<std::string> arguments;  // without the program itself
    std::vector<std::string> paths;
    const char* mode;
    const char* overrides;  // compact JSON, key order counts
    bool help = false;
    bool version = false;
};

TEST(ParseArgs, TokensLeftToRight) {
    const ArgsCase cases[] = {
        {{}, {}, "single", "{}"},
        {{"--batch"}, {}, "batch", "{}"},
        {{"a.csv", "b.csv"}, {"a.csv", "b.csv"}, "single", "{}"},
        {{"--merge-tabs", "a.csv", "--batch", "b.csv", "--merge-append"},
         {"a.csv", "b.csv"},
         "merge-append",
         "{}"},
        {{"a.csv", "--style"}, {"a.csv"}, "single", "{}"},
        {{"a.csv", "--output"}, {"a.csv"}, "single", "{}"},
        {{"a.csv", "--config"}, {"a.csv"}, "single", "{}"},
        {{"--output", "--batch", "a.csv"},
         {"a.csv"},
         "single",
         R"({"output_directory":"--batch"})"},
        {{"--style", "nonexistent", "a.csv"},
         {"a.csv"},
         "single",
         R"({"design_id":"nonexistent"})"},
        {{"--style", "a", "--style", "b", "x.csv"}, {"x.csv"}, "single", R"({"design_id":"b"})"},
        {{"--config", "other.json", "a.csv"},
         {"a.csv"},
         "single",
         R"({"_config_path":"other.json"})"},
        {{"--no-open", "--output", "out dir", "--style", "green", "a.csv"},
         {"a.csv"},
         "single",
         R"({"auto_open_explorer":false,"auto_open_file":false,"output_directory":"out dir",)"
         R"("design_id":"green"})"},
        {{"a.csv", "--as-text"}, {"a.csv"}, "single", R"({"detect_values":false})"},
        {{"--output", "", "--style", "", "a.csv"},
         {"a.csv"},
         "single",
         R"({"output_directory":"","design_id":""})"},
        {{"-x", "-", "", "--", "--unknown", "--no-open=1", "--BATCH", "d.csv"},
         {"-x", "-", "", "d.csv"},
         "single",
         "{}"},
        {{"Bericht ü 😀.csv", "C:\\Daten\\a;b.csv", "\xFF\xFE.csv"},
         {"Bericht ü 😀.csv", "C:\\Daten\\a;b.csv", "\xFF\xFE.csv"},
         "single",
         "{}"},
        {{"--help"}, {}, "single", "{}", true},
        {{"a.csv", "-h"}, {"a.csv"}, "single", "{}", true},
        {{"--version", "a.csv"}, {"a.csv"}, "single", "{}", false, true},
        // An option's value is never a request for help or the version.
        {{"--output", "-h", "--style", "--help", "--config", "--version", "a.csv"},
         {"a.csv"},
         "single",
         R"({"output_directory":"-h","design_id":"--help","_config_path":"--version"})"},
        {{"./-h", "--h", "-help"}, {"./-h", "-help"}, "single", "{}"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {"orvanta"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(::testing::PrintToString(c.arguments));

        const auto parsed = cli::_parse_args(argv);

        EXPECT_EQ(parsed.paths, c.paths);
        EXPECT_EQ(parsed.mode, c.mode);
        EXPECT_EQ(parsed.overrides.dump(-1, ' ', false, config::Settings::error_handler_t::replace),
                  c.overrides);
        EXPECT_EQ(parsed.help_requested, c.help);
        EXPECT_EQ(parsed.version_requested, c.version);
    }
}

TEST(ParseArgs, ProgramNameIsNeverAPath) {
    EXPECT_TRUE(cli::_parse_args({"a.csv"}).paths.empty());
    EXPECT_TRUE(cli::_parse_args({}).paths.empty());
}

TEST(MergeTarget, DefaultNameFolderOrFile) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "out");
    write_file(folder / "existing.xlsx", "x");
    const auto out = (folder / "out").string();

    EXPECT_EQ(cli::merge_target("", "merged_tabs.xlsx"),
              (std::filesystem::current_path() / "merged_tabs.xlsx").string());
    EXPECT_EQ(cli::merge_target(out, "merged_append.xlsx"),
              (std::filesystem::path(out) / "merged_append.xlsx").string());
    EXPECT_EQ(cli::merge_target(out + "/", "merged_tabs.xlsx"), out + "/merged_tabs.xlsx");
    EXPECT_EQ(cli::merge_target(out + "/all.xlsx", "merged_tabs.xlsx"), out + "/all.xlsx");
    EXPECT_EQ(cli::merge_target((folder / "existing.xlsx").string(), "merged_tabs.xlsx"),
              (folder / "existing.xlsx").string());
    EXPECT_EQ(cli::merge_target((folder / "no/such/dir").string(), "merged_tabs.xlsx"),
              (folder / "no/such/dir.xlsx").string());
}

}  // namespace
