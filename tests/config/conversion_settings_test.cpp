// How each stored setting arrives as the typed value a conversion uses.
#include "config/conversion_settings.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/log.hpp"
#include "config/reading_options.hpp"
#include "config/test_support.hpp"

namespace {

using config::Settings;

// Absent keys are expressed as a JSON value that is discarded (the key is not written).
const Settings ABSENT = Settings("__absent__");

// Builds a settings object holding just this key, or an empty one when the value equals ABSENT.
// The check compares by value, so no row can test the literal text "__absent__" as stored data. A
// nullptr row still writes the key with a JSON null, which keeps "null" and "missing" two separate
// cases.
Settings with(const char* key, const Settings& value) {
    Settings settings = Settings::object();
    if (value != ABSENT) {
        settings[key] = value;
    }
    return settings;
}

// An expected std::nullopt stands for no fixed delimiter, the result shared by the automatic
// choices and by values that cannot be read.
struct DelimiterCase {
    Settings stored;
    std::optional<char> expected;
};

// Letter case is ignored but surrounding blanks are not: "SEMICOLON (;)" gives ';' while " Comma
// (,)" gives nothing. "\t" is a real tab and "\\t" is a backslash followed by the letter t; both
// must give a tab. Two separators together (",;") name none, and a list is not unwrapped even when
// its single element would be valid alone.
TEST(ConversionSettings, DelimiterChoicesInBothLanguages) {
    const DelimiterCase cases[] = {
        {"Komma (,)", ','},
        {"Comma (,)", ','},
        {"Semikolon (;)", ';'},
        {"Semicolon (;)", ';'},
        {"Tab (TSV)", '\t'},
        {"Auto", std::nullopt},
        {"Auto-Erkennung", std::nullopt},
        {"Auto Detect", std::nullopt},
        // config.json written by hand: the plain value and any letter case.
        {"komma (,)", ','},
        {"SEMICOLON (;)", ';'},
        {",", ','},
        {";", ';'},
        {"\t", '\t'},
        {"\\t", '\t'},
        {"Tab", '\t'},
        {"TAB", '\t'},
        {"|", '|'},
        {"auto", std::nullopt},
        {"", std::nullopt},
        {" Comma (,)", std::nullopt},
        {"Doppelpunkt", std::nullopt},
        {",;", std::nullopt},
        {5, std::nullopt},
        {nullptr, std::nullopt},
        {ABSENT, std::nullopt},
        {Settings::array({","}), std::nullopt},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message by its JSON text. EXPECT_EQ does not end the loop, so
        // one bad row leaves the later ones tested; the absent row shows up as "__absent__".
        SCOPED_TRACE(c.stored.dump());
        EXPECT_EQ(config::conversion_settings(with("delimiter_override", c.stored)).delimiter,
                  c.expected);
    }
}

// The expected text is the one canonical name that several spellings collapse to; "Windows-1252"
// and "windows-1252 (cp1252)" both become "cp1252".
struct EncodingCase {
    Settings stored;
    std::optional<std::string> expected;
};

// "utf-8-sig" must stay distinct from "utf-8", although "UTF8" folds into the latter. A real
// encoding outside the accepted names, such as "utf-16", gives no override, just like a number or
// null.
TEST(ConversionSettings, EncodingChoices) {
    const EncodingCase cases[] = {
        {"UTF-8", "utf-8"},
        {"Latin-1 (ISO)", "latin1"},
        {"Windows-1252 (CP1252)", "cp1252"},
        {"Mac-Roman", "mac_roman"},
        {"Auto", std::nullopt},
        {"Auto Detect", std::nullopt},
        {"utf-8", "utf-8"},
        {"UTF8", "utf-8"},
        {"utf-8-sig", "utf-8-sig"},
        {"cp1252", "cp1252"},
        {"Windows-1252", "cp1252"},
        {"windows-1252 (cp1252)", "cp1252"},
        {"latin-1", "latin1"},
        {"ISO-8859-1", "latin1"},
        {"mac-roman", "mac_roman"},
        {"MAC-ROMAN", "mac_roman"},
        {"AUTO", std::nullopt},
        {"utf-16", std::nullopt},
        {"ebcdic", std::nullopt},
        {5, std::nullopt},
        {nullptr, std::nullopt},
        {ABSENT, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        EXPECT_EQ(config::conversion_settings(with("encoding_override", c.stored)).encoding,
                  c.expected);
    }
}

// The key decides which member the loop below compares; in rows with an absent or null value,
// expected is that switch's own default.
struct SwitchCase {
    const char* key;
    Settings stored;
    bool expected;
};

// Null falls back to the default of its key, so it gives true for header_cleaning but false for
// auto_open_file. Numbers count as on unless they are 0, and words are read in both languages:
// "nein" and "false" are off, "ja" is on.
TEST(ConversionSettings, SwitchesReadSensiblyAndFallBackToTheirDefaults) {
    const SwitchCase cases[] = {
        {"header_cleaning", false, false},
        {"header_cleaning", "nein", false},
        {"header_cleaning", nullptr, true},
        {"header_cleaning", ABSENT, true},
        {"freeze_top_row", 0, false},
        {"freeze_top_row", 5, true},
        {"filtering", "false", false},
        {"filtering", Settings::object(), true},
        {"auto_open_explorer", ABSENT, true},
        {"auto_open_explorer", "0", false},
        {"auto_open_file", ABSENT, false},
        {"auto_open_file", "ja", true},
        {"auto_open_file", nullptr, false},
        // Not written into a new config.json: absent means on.
        {"detect_values", ABSENT, true},
        {"detect_values", false, false},
        {"detect_values", "false", false},
        {"detect_values", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.dump());
        const auto typed = config::conversion_settings(with(c.key, c.stored));
        const std::string key = c.key;
        // Maps the key text to its member. The last branch takes every key not named before it, so
        // a row with a new key needs its own branch here, or it would be compared with
        // auto_open_file.
        const bool value = key == "header_cleaning"      ? typed.header_cleaning
                           : key == "freeze_top_row"     ? typed.freeze_top_row
                           : key == "filtering"          ? typed.filtering
                           : key == "auto_open_explorer" ? typed.auto_open_explorer
                           : key == "detect_values"      ? typed.detect_values
                                                         : typed.auto_open_file;
        EXPECT_EQ(value, c.expected);
    }
}

struct TextCase {
    const char* key;
    Settings stored;
    std::string expected;
};

// An empty string is still a stored string: custom_design "" stays empty, while 7 or a missing key
// gives "TableStyleMedium 2". Non-strings are not turned into text, so design_id 5 reads as "" and
// not as "5".
TEST(ConversionSettings, TextsTakeTheStoredStringOrTheDefault) {
    const TextCase cases[] = {
        {"design_id", "green", "green"},
        {"design_id", 5, ""},
        {"design_id", nullptr, ""},
        {"design_id", ABSENT, ""},
        {"custom_design", "TableStyleLight 1", "TableStyleLight 1"},
        {"custom_design", "", ""},
        {"custom_design", 7, "TableStyleMedium 2"},
        {"custom_design", ABSENT, "TableStyleMedium 2"},
        {"output_directory", "out", "out"},
        {"output_directory", false, ""},
        {"output_directory", ABSENT, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored.dump());
        const auto typed = config::conversion_settings(with(c.key, c.stored));
        const std::string key = c.key;
        // The reference may point into typed, which is why the result is kept in a named local. As
        // with the switches, the last branch takes any key not listed.
        const std::string& value = key == "design_id"       ? typed.design_id
                                   : key == "custom_design" ? typed.custom_design
                                                            : typed.output_directory;
        EXPECT_EQ(value, c.expected);
    }
}

// "delimiter_override": "," and "encoding_override": "utf-8" in config.json were silently ignored.
// Now only a value that names nothing is unknown, and the log says so once per value.
TEST(ReadingOptions, UnknownOverrideValuesAreNamedOnceInTheLog) {
    // Having no override and being unknown are separate answers: "Auto" and "" choose nothing, yet
    // count as known and must cause no warning.
    EXPECT_FALSE(config::read_delimiter_choice(",").unknown);
    EXPECT_FALSE(config::read_delimiter_choice("Auto").unknown);
    EXPECT_FALSE(config::read_encoding_choice("utf-8").unknown);
    EXPECT_FALSE(config::read_encoding_choice("").unknown);
    EXPECT_TRUE(config::read_delimiter_choice("Doppelpunkt").unknown);
    EXPECT_TRUE(config::read_encoding_choice("utf-16").unknown);

    test_support::TempFolder folder;
    // The log has to be open before the settings are read, since the warnings are written during
    // that call.
    ASSERT_TRUE(config::open_log_file((folder / "test.log").string()));
    Settings settings = Settings::object();
    // Both values differ from those in the tables above, so a warning already given there for
    // "Doppelpunkt" or "ebcdic" cannot use up the one expected here.
    settings["delimiter_override"] = "Doppelpunkt:";
    settings["encoding_override"] = "ebcdic-37";
    for (int run = 0; run < 3; ++run) {
        const auto typed = config::conversion_settings(settings);
        EXPECT_EQ(typed.delimiter, std::nullopt);
        EXPECT_EQ(typed.encoding, std::nullopt);
    }
    config::close_log();

    const auto lines = test_support::split_lines(test_support::read_file(folder / "test.log"));
    // Three runs with two bad values make six reads but only two lines, delimiter first. ASSERT
    // stops the test on another count, because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(
        " - WARNING - Unbekannter Wert für delimiter_override, das Trennzeichen wird erkannt: "
        "Doppelpunkt:"))
        << lines[0];
    EXPECT_TRUE(
        lines[1].ends_with(" - WARNING - Unbekannter Wert für encoding_override, die "
                           "Kodierung wird durch Versuche bestimmt: ebcdic-37"))
        << lines[1];
}

// A number or a list where a choice belongs was taken for "Auto" without a word.
TEST(ReadingOptions, OverrideValuesOfAnotherTypeAreNamedInTheLogToo) {
    test_support::TempFolder folder;
    ASSERT_TRUE(config::open_log_file((folder / "test.log").string()));
    Settings settings = Settings::object();
    // Values that are not strings appear in the warning as JSON text: 59 as it is, the list as
    // ["utf-8"] with its quotes. String values, as in the test before, appear without quotes.
    settings["delimiter_override"] = 59;
    settings["encoding_override"] = Settings::array({"utf-8"});
    const auto typed = config::conversion_settings(settings);
    EXPECT_EQ(typed.delimiter, std::nullopt);
    EXPECT_EQ(typed.encoding, std::nullopt);
    settings["delimiter_override"] = nullptr;  // as good as absent: nothing to tell
    // Only the log matters for this call. It also reads the same encoding list a second time, so
    // the count of two covers both the silent null and the unrepeated warning.
    config::conversion_settings(settings);
    config::close_log();

    const auto lines = test_support::split_lines(test_support::read_file(folder / "test.log"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(
        " - WARNING - Unbekannter Wert für delimiter_override, das Trennzeichen wird erkannt: 59"))
        << lines[0];
    EXPECT_TRUE(
        lines[1].ends_with(" - WARNING - Unbekannter Wert für encoding_override, die "
                           "Kodierung wird durch Versuche bestimmt: [\"utf-8\"]"))
        << lines[1];
}

// The automatic entry comes first in each menu, and the loop below relies on that position. "fr"
// shows that a language other than German or English can get the German label.
TEST(ReadingOptions, MenusListTheLanguagesLabelsInOrder) {
    EXPECT_EQ(
        config::delimiter_menu_entries("de"),
        (std::vector<std::string>{"Auto-Erkennung", "Komma (,)", "Semikolon (;)", "Tab (TSV)"}));
    EXPECT_EQ(config::delimiter_menu_entries("en"),
              (std::vector<std::string>{"Auto Detect", "Comma (,)", "Semicolon (;)", "Tab (TSV)"}));
    EXPECT_EQ(config::encoding_menu_entries("fr"),
              (std::vector<std::string>{"Auto-Erkennung", "UTF-8", "Latin-1 (ISO)",
                                        "Windows-1252 (CP1252)", "Mac-Roman"}));
    // Every entry a menu offers reads back as what it names.
    for (const char* language : {"de", "en"}) {
        for (const auto& entry : config::delimiter_menu_entries(language)) {
            // The first entry is skipped because it names no character. The rest need only give
            // some delimiter here; which one belongs to which label is settled by the table of
            // delimiter choices.
            if (entry != config::delimiter_menu_entries(language).front()) {
                EXPECT_TRUE(config::delimiter_for_choice(entry).has_value()) << entry;
            }
        }
    }
}

}  // namespace
