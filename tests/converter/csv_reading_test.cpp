#include "converter/csv_reading.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/paths.hpp"
#include "converter/read_failure_text.hpp"
#include "csv/read_error.hpp"
#include "support/temp_folder.hpp"

namespace {

const std::string FAILURE =
    "Encoding-Erkennung fehlgeschlagen \xE2\x80\x93 keine lesbare Kodierung gefunden.";

class CsvReading : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& bytes) {
        return folder_.write(name, bytes);
    }

    test_support::TempFolder folder_;
};

config::Settings overrides(const std::string& encoding, const std::string& delimiter) {
    config::Settings settings = config::Settings::object();
    settings["encoding_override"] = encoding;
    settings["delimiter_override"] = delimiter;
    return settings;
}

std::vector<std::string> names(const csv::Table& table) {
    std::vector<std::string> result;
    for (size_t c = 0; c < table.column_count(); ++c)
        result.emplace_back(table.column_name(c));
    return result;
}

// The messages of the failure and of everything nested below it, outermost first, as the log
// words them.
std::vector<std::string> failure_chain(const std::exception& error) {
    const auto* read_error = dynamic_cast<const csv::ReadError*>(&error);
    std::vector<std::string> chain{read_error ? converter::read_failure_message(*read_error)
                                              : error.what()};
    try {
        std::rethrow_if_nested(error);
    } catch (const std::exception& inner) {
        for (auto& message : failure_chain(inner))
            chain.push_back(std::move(message));
    }
    return chain;
}

std::vector<std::string> read_failure(const std::string& path, const config::Settings& settings) {
    try {
        converter::read_csv_robust(path, &settings);
    } catch (const std::runtime_error& error) {
        return failure_chain(error);
    }
    ADD_FAILURE() << "no failure for " << path;
    return {};
}

TEST_F(CsvReading, AutomaticTrialsPickTheFirstEncodingThatReads) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> names;
        std::string first_value;
    };
    const Case cases[] = {
        {"UTF-8 with signature, semicolons",
         "\xEF\xBB\xBFName;Betrag\r\nM\xC3\xBCller;1,50\r\n",
         {"Name", "Betrag"},
         "Müller"},
        {"Windows-1252 umlaut", "Name;Ort\nA;K\xF6ln\n", {"Name", "Ort"}, "A"},
        {"0x81 falls through to ISO-8859-1",
         "Name,Wert\n\x81,\xE4\n",
         {"Name", "Wert"},
         "\xC2\x81"},
        {"pipes sniffed in the cp1252 trial", "a|b\n\xE4|2\n", {"a", "b"}, "ä"},
    };
    const config::Settings automatic = overrides("Auto", "Auto");
    for (const auto& c : cases) {
        const csv::Table table = converter::read_csv_robust(write("in.csv", c.bytes), &automatic);
        EXPECT_EQ(names(table), c.names) << c.what;
        ASSERT_EQ(table.row_count(), 1u) << c.what;
        EXPECT_EQ(table.value(0, 0), c.first_value) << c.what;
    }
    const csv::Table cp1252 =
        converter::read_csv_robust(write("in.csv", "Name;Ort\nA;K\xF6ln\n"), &automatic);
    EXPECT_EQ(cp1252.value(0, 1), "Köln");
    const csv::Table latin1 =
        converter::read_csv_robust(write("in.csv", "Name,Wert\n\x81,\xE4\n"), &automatic);
    EXPECT_EQ(latin1.value(0, 1), "ä");
}

TEST_F(CsvReading, OverridesTakeLabelsOfBothLanguagesAndPlainValues) {
    // Sniffing alone takes ";" here: it splits every record the same way, "," does not.
    const std::string path = write("mixed.csv", "a,b;c\n1,2;3\n4;5\n");
    struct Case {
        std::string delimiter_override;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Comma (,)", {"a", "b;c"}},
        {"Komma (,)", {"a", "b;c"}},
        {"Semicolon (;)", {"a,b", "c"}},
        {"Semikolon (;)", {"a,b", "c"}},
        {"Tab (TSV)", {"a,b;c"}},
        {"Auto", {"a,b", "c"}},
        {"Auto-Erkennung", {"a,b", "c"}},
        {"Auto Detect", {"a,b", "c"}},
        // config.json written by hand: any letter case, or the plain delimiter.
        {"comma (,)", {"a", "b;c"}},
        {",", {"a", "b;c"}},
        {"Komma(,)", {"a,b", "c"}},
        {"Comma (,) ", {"a,b", "c"}},
    };
    for (const auto& c : cases) {
        const config::Settings settings = overrides("Auto", c.delimiter_override);
        EXPECT_EQ(names(converter::read_csv_robust(path, &settings)), c.names)
            << c.delimiter_override;
    }
    config::Settings odd_type = config::Settings::object();
    odd_type["delimiter_override"] = 44;
    odd_type["encoding_override"] = true;
    EXPECT_EQ(names(converter::read_csv_robust(path, &odd_type)),
              (std::vector<std::string>{"a,b", "c"}));
}

TEST_F(CsvReading, ChosenDelimiterHoldsInEveryTrial) {
    // Two UTF-8 trials fail; the Windows-1252 trial reads with the tab, not a sniffed comma.
    const std::string path = write("tab.csv", "a,x\tb\n\xE4,y\t2\n");
    const config::Settings settings = overrides("Auto", "Tab (TSV)");
    const csv::Table table = converter::read_csv_robust(path, &settings);
    EXPECT_EQ(names(table), (std::vector<std::string>{"a,x", "b"}));
    EXPECT_EQ(table.value(0, 0), "ä,y");
}

// No detection runs for a chosen encoding, so its failure names that encoding and where the
// bytes did not read; it said "Encoding-Erkennung fehlgeschlagen" naming neither.
TEST_F(CsvReading, ChosenEncodingGetsExactlyOneTrialAndItsFailureNamesTheEncodingLineAndByte) {
    const std::string cp1252 = write("cp1252.csv", "Name;Ort\nA;B\nA;K\xE4ln\n");
    const auto chain = read_failure(cp1252, overrides("UTF-8", "Auto"));
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0], "Datei nicht als UTF-8 lesbar (Kodierung eingestellt): Zeile 3, Byte 0xE4");
    EXPECT_NE(chain[1].find(cp1252 + ", Zeile 3, Byte 16"), std::string::npos) << chain[1];
    // What no encoding changes keeps the one message.
    EXPECT_EQ(read_failure((folder_ / "fehlt.csv").string(), overrides("UTF-8", "Auto"))[0],
              FAILURE);

    const std::string odd = write("odd.csv", "a;b\n\x81;\x8A\n");
    struct Case {
        std::string encoding_override;
        std::string expected;  // "" = fails
    };
    const Case cases[] = {
        {"Latin-1 (ISO)", "\xC2\x81"},
        {"Windows-1252 (CP1252)",
         "Datei nicht als Windows-1252 lesbar (Kodierung eingestellt): Zeile 2, Byte 0x81"},
        {"Mac-Roman", "Å"},
        {"UTF-8", "Datei nicht als UTF-8 lesbar (Kodierung eingestellt): Zeile 2, Byte 0x81"},
        // the plain value chooses UTF-8 just as well
        {"utf-8", "Datei nicht als UTF-8 lesbar (Kodierung eingestellt): Zeile 2, Byte 0x81"},
        {"utf-16", "\xC2\x81"},  // names no choice: automatic, ends in ISO-8859-1
    };
    for (const auto& c : cases) {
        const config::Settings settings = overrides(c.encoding_override, "Auto");
        if (c.expected.starts_with("Datei")) {
            const auto chain = read_failure(odd, settings);
            EXPECT_EQ(chain.size(), 2u) << c.encoding_override;
            EXPECT_EQ(chain[0], c.expected);
        } else {
            EXPECT_EQ(converter::read_csv_robust(odd, &settings).value(0, 0), c.expected)
                << c.encoding_override;
        }
    }
}

TEST_F(CsvReading, UnreadablePathsEndInTheOneMessageWithEveryTrialBelow) {
    for (const std::string& path : {(folder_ / "fehlt.csv").string(), folder_.path().string()}) {
        const auto chain = read_failure(path, overrides("Auto", "Auto"));
        ASSERT_EQ(chain.size(), 5u) << path;  // the message and four trials
        EXPECT_EQ(chain[0], FAILURE);
        for (size_t i = 1; i < chain.size(); ++i) {
            EXPECT_EQ(chain[i].rfind(path, 0), 0u) << chain[i];
        }
    }
}

TEST_F(CsvReading, EmptyFilesAndRowLimit) {
    const config::Settings automatic = overrides("Auto", "Auto");
    for (const std::string& bytes :
         {std::string(), std::string("\xEF\xBB\xBF"), std::string("\r\n\n")}) {
        const std::string path = write("empty.csv", bytes);
        EXPECT_EQ(converter::detect_delimiter(path, "utf-8-sig"), ";");
        const csv::Table table = converter::read_csv_robust(path, &automatic);
        EXPECT_EQ(table.column_count(), 0u);
        EXPECT_EQ(table.row_count(), 0u);
    }
    const std::string path = write("rows.csv", "a,b\n1,2\n3,4\n5,6\n");
    EXPECT_EQ(
        converter::read_csv_robust(path, &automatic, {.row_limit = 2, .stop = {}}).row_count(), 2u);
    EXPECT_EQ(
        converter::read_csv_robust(path, &automatic, {.row_limit = 0, .stop = {}}).row_count(), 0u);
    EXPECT_EQ(converter::read_csv_robust(path, &automatic).row_count(), 3u);
}

TEST_F(CsvReading, DetectDelimiterNeverFails) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string encoding;
        std::string expected;
    };
    const Case cases[] = {
        {"pipes", "a|b\n1|2\n", "utf-8", "|"},
        {"tabs", "a\tb\n1\t2\n", "cp1252", "\t"},
        {"commas after a signature",
         "\xEF\xBB\xBF"
         "a,b\n1,2\n",
         "utf-8-sig", ","},
        {"single column", "Name\nAnna\nBernd\n", "utf-8", ";"},
        {"sample does not decode", "a,b\n\xE4,2\n", "utf-8", ";"},
        {"same bytes decode in cp1252", "a,b\n\xE4,2\n", "cp1252", ","},
        {"unknown encoding name", "a,b\n1,2\n", "utf-16", ";"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(converter::detect_delimiter(write("d.csv", c.bytes), c.encoding), c.expected)
            << c.what;
    }
    EXPECT_EQ(converter::detect_delimiter((folder_ / "fehlt.csv").string(), "utf-8"), ";");
    EXPECT_EQ(converter::detect_delimiter(folder_.path().string(), "utf-8"), ";");
}

TEST_F(CsvReading, NoSettingsGivenLoadsConfigJsonFromTheBaseDirectory) {
    config::set_base_dir_for_testing(folder_.path().string());
    const std::string path = write("cp1252.csv", "Name;Ort\nA;K\xF6ln\n");
    std::ofstream(folder_ / "config.json") << R"({"encoding_override": "UTF-8"})";
    EXPECT_THROW(converter::read_csv_robust(path, nullptr), std::runtime_error);
    std::ofstream(folder_ / "config.json")
        << R"json({"encoding_override": "Windows-1252 (CP1252)"})json";
    EXPECT_EQ(converter::read_csv_robust(path, nullptr).value(0, 1), "Köln");
}

TEST(CleanHeaders, TrimsThenTurnsInnerBreaksAndTabsIntoBlanks) {
    struct Case {
        std::string name;
        std::string cleaned;
    };
    const Case cases[] = {
        {" Kunde ", "Kunde"},
        {"Betrag\t(EUR)", "Betrag (EUR)"},
        {"Zeile1\r\nZeile2", "Zeile1  Zeile2"},
        {"\tID\n", "ID"},
        {"   ", ""},
        {"\xC2\xA0\xE2\x80\x83Preis\xE3\x80\x80\xE2\x80\xAF",
         "Preis"},                   // NBSP, em space, ideographic
        {"\x1C\x1FX\xC2\x85", "X"},  // separators and NEL
        {"a  b", "a  b"},            // blanks not collapsed
        {"\xE2\x80\x8B"
         "Zero",
         "\xE2\x80\x8B"
         "Zero"},  // U+200B is not white space
        {"Gr\xC3\xB6\xC3\x9F"
         "e\xE2\x80\x8A",
         "Größe"},  // hair space U+200A
        {"", ""},
    };
    std::vector<std::string> raw;
    for (const auto& c : cases)
        raw.push_back(c.name);
    csv::Table table = csv::make_table(raw, {{"  wert  "}});
    csv::Table& result = converter::clean_headers(table);
    EXPECT_EQ(&result, &table);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(table.column_name(i), cases[i].cleaned) << i;
    EXPECT_EQ(table.value(0, 0), "  wert  ");
}

}  // namespace
