/*
 * Follows the style catalogue from its built-in records and the optional custom_style.json to the
 * list shared by the whole process and the lookups by id. Records are compared whole, as JSON text
 * made by describe(). Tests that touch the file system create an IsolatedBase, put
 * custom_style.json into it and read the log from it. The shared list is kept once built, so a
 * test that used STYLES_DATA() or get_style_by_id() earlier in the same process would fix its
 * content for the last test.
 */
#include "styles/styles.hpp"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "config/test_support.hpp"
#include "styles/catalogue.hpp"

namespace {

using namespace test_support;
using Json = nlohmann::ordered_json;

// The record as one line of JSON, field order included, to compare whole records.
std::string describe(const styles::StyleRecord& style) {
    // ordered_json keeps insertion order, so the expected strings must list the fields as they
    // stand here. The keys inside colors are compared in their stored order too.
    return Json{{"id", style.id},
                {"excel", style.excel},
                {"de", style.de},
                {"en", style.en},
                {"colors", style.colors}}
        .dump();
}

// The order is part of the contract. The first record is what a failed lookup by id returns, and a
// custom design is appended after the last one.
TEST(BuiltinStyles, NineDesignsInCatalogueOrder) {
    const char* expected[] = {
        R"({"id":"blue_std","excel":"TableStyleLight 9","de":"Blau Hell 9","en":"Blue Light 9",)"
        R"("colors":{"header_bg":"#5B9BD5","header_fg":"#FFFFFF","row_norm":"#FFFFFF",)"
        R"("row_alt":"#DDEBF7"}})",
        R"({"id":"grey","excel":"TableStyleMedium 1","de":"Weiß Mittel 1","en":"White Medium 1",)"
        R"("colors":{"header_bg":"#A5A5A5","header_fg":"#FFFFFF","row_norm":"#FFFFFF",)"
        R"("row_alt":"#EDEDED"}})",
        R"({"id":"none","excel":"","de":"Kein Design","en":"No Design",)"
        R"("colors":{"header_bg":["#E0E0E0","#3A3A3A"],"header_fg":["#000000","#FFFFFF"],)"
        R"("row_norm":["#FFFFFF","#2B2B2B"],"row_alt":["#F5F5F5","#202020"]}})",
        R"({"id":"blue_prem","excel":"TableStyleMedium 2","de":"Blau Mittel 2",)"
        R"("en":"Blue Medium 2","colors":{"header_bg":"#4F81BD","header_fg":"#FFFFFF",)"
        R"("row_norm":"#FFFFFF","row_alt":"#DCE6F1"}})",
        R"({"id":"darkblue","excel":"TableStyleDark 2","de":"Blau Dunkel 2","en":"Blue Dark 2",)"
        R"("colors":{"header_bg":"#1F497D","header_fg":"#FFFFFF","row_norm":"#8DB4E2",)"
        R"("row_alt":"#C6D9F0"}})",
        R"({"id":"green","excel":"TableStyleMedium 4","de":"Grün Mittel 4",)"
        R"("en":"Green Medium 4","colors":{"header_bg":"#9BBB59","header_fg":"#FFFFFF",)"
        R"("row_norm":"#FFFFFF","row_alt":"#EBF1DE"}})",
        R"({"id":"orange","excel":"TableStyleMedium 7","de":"Orange Mittel 7",)"
        R"("en":"Orange Medium 7","colors":{"header_bg":"#F79646","header_fg":"#FFFFFF",)"
        R"("row_norm":"#FFFFFF","row_alt":"#FDE9D9"}})",
        R"({"id":"red","excel":"TableStyleMedium 3","de":"Rot Mittel 3","en":"Red Medium 3",)"
        R"("colors":{"header_bg":"#C0504D","header_fg":"#FFFFFF","row_norm":"#FFFFFF",)"
        R"("row_alt":"#F2DCDB"}})",
        R"({"id":"custom_input","excel":"CUSTOM","de":"Benutzerdefiniert...","en":"Custom...",)"
        R"("colors":{"header_bg":"#4F81BD","header_fg":"#FFFFFF","row_norm":"#FFFFFF",)"
        R"("row_alt":"#DCE6F1"}})",
    };
    const auto styles = styles::builtin_styles();
    // Checked first because the loop indexes expected by the size of styles.
    ASSERT_EQ(styles.size(), std::size(expected));
    for (std::size_t i = 0; i < styles.size(); ++i) {
        EXPECT_EQ(describe(styles[i]), expected[i]);
    }
}

// The record for a file that sets nothing. Its id and names are filled in, but its colours are not
// those of the built-in "custom_input", and it has no row_fg.
const char* const DEFAULT_CUSTOM =
    R"({"id":"custom","excel":"CUSTOM","de":"Benutzerdefiniert...","en":"Custom...",)"
    R"("colors":{"header_bg":"#444444","header_fg":"#FFFFFF","row_norm":"transparent",)"
    R"("row_alt":["#f0f0f0","#2a2a2a"]}})";

// The file content is a std::string because one case is assembled at run time from 200000
// brackets.
struct CustomCase {
    const char* name;
    std::string file;      // content of custom_style.json
    const char* expected;  // the record, or nullptr when the file is refused with an ERROR
};

// A default applies just to a key that is absent. A key that is present wins with whatever value
// it has, null and wrong types included, and colors is replaced as a whole, so a map with
// header_bg alone stays that short. The id in the file is ignored and unknown top-level keys are
// dropped, while extra keys inside colors, such as row_fg, survive. The refused files include one
// with a byte-order mark, which nlohmann's parser would skip by itself, and one that is
// well-formed JSON but nested too deeply.
const CustomCase CUSTOM_CASES[] = {
    {"empty object: every default", "{}", DEFAULT_CUSTOM},
    {"full file, row_fg and unknown keys",
     R"({"excel": "TableStyleMedium 17", "name_de": "Mein Firmen-Design",
         "name_en": "My Company Design", "id": "not-mine", "extra": 1,
         "colors": {"header_bg": "#000000", "header_fg": "#FFFFFF", "row_norm": "#FFFFFF",
                    "row_alt": ["#EEEEEE", "#111111"], "row_fg": "#333333"}})",
     R"({"id":"custom","excel":"TableStyleMedium 17","de":"Mein Firmen-Design",)"
     R"("en":"My Company Design","colors":{"header_bg":"#000000","header_fg":"#FFFFFF",)"
     R"("row_norm":"#FFFFFF","row_alt":["#EEEEEE","#111111"],"row_fg":"#333333"}})"},
    {"null gives an empty field, not the default",
     R"({"excel": null, "name_de": null, "name_en": null, "colors": null})",
     R"({"id":"custom","excel":null,"de":null,"en":null,"colors":null})"},
    {"partial colors are not completed", R"({"excel": "", "colors": {"header_bg": "#123456"}})",
     R"({"id":"custom","excel":"","de":"Benutzerdefiniert...","en":"Custom...",)"
     R"("colors":{"header_bg":"#123456"}})"},
    {"values of other types are taken as they stand",
     R"({"excel": 17, "name_de": ["a"], "colors": "red"})",
     R"({"id":"custom","excel":17,"de":["a"],"en":"Custom...","colors":"red"})"},
    {"byte-order mark", "\xEF\xBB\xBF{}", nullptr},
    {"array", R"([{"excel": "TableStyleMedium 17"}])", nullptr},
    {"cut off", R"({"excel": "TableStyleMedium 17", "name_de": "Mein Fir)", nullptr},
    {"empty file", "", nullptr},
    {"invalid UTF-8", "{\"name_de\": \"Gr\xFCn\"}", nullptr},
    {"nesting that would exhaust the stack",
     R"({"colors": )" + std::string(100000, '[') + std::string(100000, ']') + "}", nullptr},
};

TEST(LoadCustomStyle, BuildsTheRecordOrRefusesTheFile) {
    for (const auto& c : CUSTOM_CASES) {
        SCOPED_TRACE(c.name);
        // A new base for each case, so the log holds entries of this case alone and the count of
        // one below is meaningful.
        IsolatedBase base;
        write_file(base / "custom_style.json", c.file);

        const auto record = styles::load_custom_style();

        const auto log = base.log_entries();
        if (c.expected) {
            ASSERT_TRUE(record.has_value());
            EXPECT_EQ(describe(*record), c.expected);
            EXPECT_TRUE(log.empty()) << log.front();
        } else {
            EXPECT_FALSE(record.has_value());
            ASSERT_EQ(log.size(), 1u);
            EXPECT_TRUE(log[0].starts_with("ERROR - Fehler beim Laden von custom_style.json: "))
                << log[0];
            // The prefix checked above is 49 characters long, so more than 56 leaves at least 8
            // characters for the cause.
            EXPECT_GT(log[0].size(), 56u) << "the message carries the cause";
        }
    }
}

// Having no custom design is a normal state and logs nothing. Something that exists under that
// name but cannot be read as a file is an error, and is logged once.
TEST(LoadCustomStyle, AbsentFileIsSilentUnusableFolderIsNot) {
    IsolatedBase base;
    EXPECT_FALSE(styles::load_custom_style().has_value());
    EXPECT_TRUE(base.log_entries().empty());

    // A folder in place of the file gives a path that exists and yet has no readable content,
    // without depending on file permissions.
    std::filesystem::create_directory(base / "custom_style.json");
    EXPECT_FALSE(styles::load_custom_style().has_value());
    ASSERT_EQ(base.log_entries().size(), 1u);
    EXPECT_TRUE(base.log_entries()[0].starts_with("ERROR - Fehler beim Laden von custom_style"));
}

// The excel field can hold any JSON value, since a custom file is taken as it stands. excel_name()
// is where that ends: callers get text, and null, numbers and arrays all turn into the empty
// string.
TEST(StyleRecord, ExcelNameIsEmptyUnlessText) {
    styles::StyleRecord style{"custom", "TableStyleMedium 17", "", "", Json::object()};
    EXPECT_EQ(style.excel_name(), "TableStyleMedium 17");
    for (const Json& excel : {Json(nullptr), Json(17), Json::array({"a"}), Json("")}) {
        style.excel = excel;
        EXPECT_EQ(style.excel_name(), "") << excel.dump();
    }
}

// Ids match exactly, with no trimming and no case folding, so "GREEN" and " green" both miss. A
// miss is not an error: it yields the first record, "blue_std". "custom" is found only if the
// custom record was added to the list that is searched.
TEST(FindStyleById, ExactIdOrTheFirstRecord) {
    auto with_custom = styles::builtin_styles();
    with_custom.push_back(styles::custom_style_from_json(Json::object()));
    const auto without_custom = styles::builtin_styles();

    // The id is a Json value, so that null, numbers and arrays can be tried as well. Each of them
    // counts as a miss.
    struct Case {
        Json id;
        const char* with_custom;
        const char* without_custom;
    };
    const Case cases[] = {
        {"green", "green", "green"},
        {"none", "none", "none"},
        {"custom", "custom", "blue_std"},
        {"custom_input", "custom_input", "custom_input"},
        {"GREEN", "blue_std", "blue_std"},
        {" green", "blue_std", "blue_std"},
        {"nonexistent", "blue_std", "blue_std"},
        {"", "blue_std", "blue_std"},
        {nullptr, "blue_std", "blue_std"},
        {4, "blue_std", "blue_std"},
        {Json::array({"green"}), "blue_std", "blue_std"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(styles::find_style_by_id(with_custom, c.id).id, c.with_custom) << c.id.dump();
        EXPECT_EQ(styles::find_style_by_id(without_custom, c.id).id, c.without_custom)
            << c.id.dump();
    }
    // Shows that the two results differ: "none" is a real hit whose workbook style is empty, while
    // an unknown id brings the style name of the fallback record.
    EXPECT_EQ(styles::find_style_by_id(with_custom, "none").excel_name(), "");
    EXPECT_EQ(styles::find_style_by_id(with_custom, "missing").excel_name(), "TableStyleLight 9");
}

// A missing design_id and settings that are not an object both give null. Unknown ids and wrong
// types pass through unchanged, and it is find_style_by_id that turns such values into the first
// record. The expected values are JSON text, which is why a string result carries its own quotes.
TEST(GetStyleIdFromConfig, ReturnsTheStoredValueUnchecked) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"design_id": "green"})", R"("green")"},
        {R"({"design_id": "no-such-design"})", R"("no-such-design")"},
        {R"({"design_id": 5})", "5"},
        {R"({"design_id": null})", "null"},
        {R"({"language": "en"})", "null"},
        {R"([1])", "null"},
    };
    for (const auto& [settings, expected] : cases) {
        EXPECT_EQ(styles::get_style_id_from_config(config::Settings::parse(settings)).dump(),
                  expected)
            << settings;
    }
}

// The only test that builds the process's catalogue: it is built once, so the base directory
// must be set before the first use.
TEST(StylesData, BuiltOnceWithTheCustomRecordLast) {
    // The base and its file have to be in place before the threads start, because the first call
    // to STYLES_DATA() reads them.
    IsolatedBase base;
    write_file(base / "custom_style.json", R"({"name_de": "Mein Firmen-Design"})");

    // Collects the address each thread got. Equal addresses collapse in the set, so a size of 1
    // after eight threads means that they all share one list.
    std::set<const std::vector<styles::StyleRecord>*> seen;
    std::mutex seen_mutex;
    std::vector<std::thread> readers;
    for (int i = 0; i < 8; ++i) {
        readers.emplace_back([&] {
            // Called before the lock is taken. Inside it the mutex would make the threads take
            // turns, and the first use would no longer be tried concurrently.
            const auto* catalogue = &styles::STYLES_DATA();
            std::lock_guard lock(seen_mutex);
            seen.insert(catalogue);
        });
    }
    // Joining first makes it sound to read seen without the mutex, and a std::thread that is still
    // joinable when destroyed would end the process.
    for (auto& reader : readers) {
        reader.join();
    }
    ASSERT_EQ(seen.size(), 1u);

    const auto& catalogue = styles::STYLES_DATA();
    // Nine built-in designs plus the custom one.
    ASSERT_EQ(catalogue.size(), 10u);
    EXPECT_EQ(catalogue.front().id, "blue_std");
    EXPECT_EQ(catalogue.back().id, "custom");
    EXPECT_EQ(catalogue.back().de, "Mein Firmen-Design");
    // Compares addresses, not contents: the lookup must return a reference into the shared list,
    // not a copy. "Custom" differs in case, so it falls back to the first record.
    EXPECT_EQ(&styles::get_style_by_id("custom"), &catalogue.back());
    EXPECT_EQ(&styles::get_style_by_id("Custom"), &catalogue.front());

    // Later changes to the file do not reach the catalogue.
    write_file(base / "custom_style.json", "[]");
    // An array is refused with a logged error when it is loaded, so the empty log shows that the
    // file was not read again.
    EXPECT_EQ(styles::STYLES_DATA().size(), 10u);
    EXPECT_TRUE(base.log_entries().empty());
}

}  // namespace
