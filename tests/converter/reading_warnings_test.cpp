// What reading changes or guesses without the user's word shows up as a WARNING: a UTF-8 file read
// as Windows-1252 because of a stray byte, a quote never closed, a file without data; and the
// files no encoding trial should read (UTF-16 is decoded by its mark, binary files are refused).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/test_support.hpp"
#include "converter/csv_reading.hpp"
#include "converter/read_failure_text.hpp"
#include "converter/read_report_log.hpp"
#include "csv/read_error.hpp"

namespace {

config::Settings settings_with(const std::string& encoding) {
    config::Settings settings = config::Settings::object();
    settings["encoding_override"] = encoding;
    settings["delimiter_override"] = "Auto";
    return settings;
}

class ReadingWarnings : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::string& bytes) {
        test_support::write_file(base_ / name, bytes);
        return (base_ / name).string();
    }
    std::vector<std::string> warnings() const {
        std::vector<std::string> found;
        for (const auto& entry : base_.log_entries()) {
            if (entry.rfind("WARNING - ", 0) == 0)
                found.push_back(entry.substr(10));
        }
        return found;
    }

    test_support::IsolatedBase base_;
};

TEST_F(ReadingWarnings, EachSilentChangeGetsOneWarningNamingTheFile) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> expected;  // the file's path follows each
    };
    const Case cases[] = {
        {"UTF-8 with one stray byte, read as Windows-1252",
         "Name\nJ\xC3\xB6rg\nM\xFCller\n",
         {"Die Datei sieht nach UTF-8 aus, enthält aber eine ungültige UTF-8-Bytefolge (Zeile 3, "
          "Byte 12); gelesen als Windows-1252, Umlaute und Sonderzeichen können verfälscht "
          "sein: "}},
        {"real Windows-1252 needs no warning", "Name\nM\xFCller\nK\xF6ln\n", {}},
        {"a quote never closed",
         "a;b\n1;2\n3;\"offen\n4;5\n",
         {"Anführungszeichen in Zeile 3 nicht geschlossen: der Rest der Datei (2 Zeilen) steht in "
          "einem einzigen Feld: "}},
        {"empty",
         "",
         {"Die CSV-Datei enthält keine Daten (leer, nur eine Bytereihenfolge-Marke oder "
          "nur Leerzeilen); das Tabellenblatt bleibt leer: "}},
        {"BOM only",
         "\xEF\xBB\xBF",
         {"Die CSV-Datei enthält keine Daten (leer, nur eine "
          "Bytereihenfolge-Marke oder nur Leerzeilen); das "
          "Tabellenblatt bleibt leer: "}},
        {"blank lines only",
         "\r\n\n\r\n",
         {"Die CSV-Datei enthält keine Daten (leer, nur eine "
          "Bytereihenfolge-Marke oder nur Leerzeilen); das "
          "Tabellenblatt bleibt leer: "}},
        {"header only is no empty file", "a;b\n", {}},
        {"two exports joined, the second with its mark",
         "a;b\n1;2\n\xEF\xBB\xBF"
         "a;b\n3;4\n",
         {"1 Zeile gleich der Kopfzeile (aneinandergehängte Dateien) nicht in die Tabelle "
          "übernommen (erste: Zeile 3): ",
          "1 Bytereihenfolge-Marke(n) (U+FEFF) am Zeilenanfang entfernt, etwa von "
          "aneinandergehängten Dateien (die erste in Zeile 3): "}},
    };
    const config::Settings automatic = settings_with("Auto");
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = write("in" + std::to_string(n++) + ".csv", c.bytes);
        const size_t before = warnings().size();
        converter::read_csv_robust(path, &automatic);
        std::vector<std::string> expected;
        for (const auto& text : c.expected)
            expected.push_back(text + path);
        const auto all = warnings();
        EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), expected) << c.what;
    }
}

// With UTF-8 chosen in the settings, an ordinary file with a byte-order mark got the warning about
// joined files ("... am Zeilenanfang ... Zeile 1"), and its first column name began with U+FEFF.
TEST_F(ReadingWarnings, AMarkAtTheFilesVeryStartIsNoJoinedFilesMarkWhateverTheSettingsChose) {
    const std::string path = write("bom.csv",
                                   "\xEF\xBB\xBF"
                                   "Name;Ort\nJörg;Köln\n");
    for (const char* encoding : {"Auto", "UTF-8"}) {
        const size_t before = warnings().size();
        const config::Settings settings = settings_with(encoding);
        const csv::Table table = converter::read_csv_robust(path, &settings);
        ASSERT_EQ(table.column_count(), 2u) << encoding;
        EXPECT_EQ(table.column_name(0), "Name") << encoding;
        EXPECT_EQ(warnings().size(), before) << encoding << ": " << warnings().back();
    }
    EXPECT_EQ(base_.log_entries().back(),
              "INFO - CSV gelesen: Kodierung UTF-8 mit BOM (eingestellt), Trennzeichen Semikolon "
              "(;) (erkannt): " +
                  path);
    // A mark further down still is one.
    const std::string joined = write("joined.csv",
                                     "\xEF\xBB\xBF"
                                     "a;b\n1;2\n\xEF\xBB\xBF"
                                     "a;b\n3;4\n");
    const config::Settings utf8 = settings_with("UTF-8");
    converter::read_csv_robust(joined, &utf8);
    EXPECT_EQ(warnings().back(),
              "1 Bytereihenfolge-Marke(n) (U+FEFF) am Zeilenanfang entfernt, etwa von "
              "aneinandergehängten Dateien (die erste in Zeile 3): " +
                  joined);
}

TEST_F(ReadingWarnings, Utf16WithItsMarkIsReadWhateverTheSettingsChose) {
    // "Name;Ort / Jörg;Köln 😀" as Unicode text exported by a spreadsheet program.
    const std::u16string text = u"Name;Ort\r\nJ\u00f6rg;K\u00f6ln \U0001F600\r\n";
    for (const bool big_endian : {false, true}) {
        std::string bytes;
        for (char16_t unit : u"\uFEFF" + text) {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes += big_endian ? high : low;
            bytes += big_endian ? low : high;
        }
        const std::string path = write("unicode.csv", bytes);
        for (const char* encoding : {"Auto", "Windows-1252 (CP1252)", "UTF-8"}) {
            const config::Settings settings = settings_with(encoding);
            const csv::Table table = converter::read_csv_robust(path, &settings);
            ASSERT_EQ(table.column_count(), 2u) << encoding;
            EXPECT_EQ(table.column_name(0), "Name");
            EXPECT_EQ(table.value(0, 1), "Köln 😀") << encoding;
        }
        EXPECT_EQ(base_.log_entries().back(),
                  std::string("INFO - CSV gelesen: Kodierung UTF-16 ") +
                      (big_endian ? "BE" : "LE") +
                      " mit BOM (erkannt), Trennzeichen Semikolon (;) (erkannt): " + path);
    }
}

TEST_F(ReadingWarnings, EvidentlyBinaryFilesAndWorkbooksAreRefusedNamingTheFile) {
    struct Case {
        const char* what;
        std::string bytes;
        csv::ReadError::Kind kind;
        std::string problem;
    };
    using Kind = csv::ReadError::Kind;
    std::string nul_heavy;
    for (int i = 0; i < 100; ++i)
        nul_heavy += std::string("ab\0c", 4);
    const Case cases[] = {
        {"a PNG renamed", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), Kind::NotText,
         "Die Datei ist keine Textdatei, sondern ein PNG-Bild."},
        {"a PDF renamed", "%PDF-1.4\n", Kind::NotText,
         "Die Datei ist keine Textdatei, sondern ein PDF-Dokument."},
        {"many NUL bytes", nul_heavy, Kind::NotText,
         "Die Datei ist keine Textdatei: 100 der 400 Bytes am Dateianfang sind Nullbytes."},
        {"UTF-32 with its mark", std::string("\xFF\xFE\0\0a\0\0\0", 8), Kind::Utf32,
         "Die Datei ist UTF-32-kodiert"},
        {"an .xlsx renamed", std::string("PK\x03\x04\x14\0\x06\0[Content_Types].xml", 27),
         Kind::Workbook, "Die Datei ist eine Excel-Arbeitsmappe, keine CSV-Datei."},
        {"an .xls renamed", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", Kind::Workbook,
         "Die Datei ist eine Excel-Arbeitsmappe, keine CSV-Datei."},
    };
    for (const auto& c : cases) {
        const std::string path = write("bild.csv", c.bytes);
        for (const char* encoding : {"Auto", "Latin-1 (ISO)"}) {
            const config::Settings settings = settings_with(encoding);
            try {
                converter::read_csv_robust(path, &settings);
                ADD_FAILURE() << c.what << ": no error";
            } catch (const csv::ReadError& error) {
                EXPECT_EQ(error.kind(), c.kind) << c.what;
                const std::string message = converter::read_failure_message(error);
                EXPECT_EQ(message.rfind(path + ": " + c.problem, 0), 0u) << message;
            }
        }
    }
}

TEST_F(ReadingWarnings, StrayNulBytesAreDroppedWithOneWarningAndUtf16WithoutMarkIsRead) {
    const std::string nul(1, '\0');
    const std::string padded =
        write("padded.csv", "id;name\n1;Anna" + nul + nul + "\n2;B" + nul + "o\n");
    const config::Settings automatic = settings_with("Auto");
    const csv::Table table = converter::read_csv_robust(padded, &automatic);
    ASSERT_EQ(table.row_count(), 2u);
    EXPECT_EQ(table.value(0, 1), "Anna");
    EXPECT_EQ(table.value(1, 1), "Bo");
    EXPECT_EQ(warnings(), std::vector<std::string>{
                              "3 Zeichen entfernt, die eine Excel-Zelle nicht aufnehmen kann "
                              "(Nullbytes oder Steuerzeichen; das erste in Zeile 2, Spalte 7): " +
                              padded});

    for (const bool big_endian : {false, true}) {
        std::string bytes;
        for (char16_t unit : std::u16string(u"Name;Ort\r\nJ\u00f6rg;K\u00f6ln\r\n")) {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes += big_endian ? high : low;
            bytes += big_endian ? low : high;
        }
        const std::string path = write("unicode.csv", bytes);
        const csv::Table read = converter::read_csv_robust(path, &automatic);
        ASSERT_EQ(read.column_count(), 2u);
        EXPECT_EQ(read.value(0, 1), "Köln");
        EXPECT_EQ(base_.log_entries().back(),
                  std::string("INFO - CSV gelesen: Kodierung UTF-16 ") +
                      (big_endian ? "BE" : "LE") +
                      " ohne BOM (erkannt), Trennzeichen Semikolon (;) (erkannt): " + path);
    }
}

// Cyrillic UTF-16 without a mark was read as UTF-8 with its high bytes dropped, Japanese was
// refused as no text, and one broken unit failed the whole file with the encoding message.
TEST_F(ReadingWarnings, Utf16WithoutAMarkIsReadInAnyScriptAndABrokenUnitIsTold) {
    struct Case {
        const char* what;
        std::u16string text;
        std::string value;  // row 0, column 1
        std::string warning;
    };
    const Case cases[] = {
        {"Cyrillic",
         u"\u0418\u043c\u044f;\u0413\u043e\u0440\u043e\u0434\r\n\u0418\u0432\u0430\u043d;"
         u"\u041c\u043e\u0441\u043a\u0432\u0430\r\n",
         "Москва", ""},
        {"Greek",
         u"\u038c\u03bd\u03bf\u03bc\u03b1;\u03a0\u03cc\u03bb\u03b7\n\u0393\u03b9\u03ac"
         u"\u03bd\u03bd\u03b7\u03c2;\u0391\u03b8\u03ae\u03bd\u03b1\n",
         "Αθήνα", ""},
        {"Japanese", u"\u540d\u524d\t\u90fd\u5e02\n\u5c71\u7530\t\u6771\u4eac\n", "東京", ""},
        {"a lone surrogate in line 3", u"Name;Ort\nA;Bonn\nB;K\xDC00ln\nC;Ulm\n", "Bonn",
         "1 beschädigte UTF-16-Codeeinheit (einzelnes Surrogat oder unvollständiges Zeichen am "
         "Dateiende) durch das Ersatzzeichen U+FFFD ersetzt, alle anderen Zeichen gelesen (das "
         "erste in Zeile 3): "},
        {"Cyrillic with an odd byte at the end",
         u"\u0418\u043c\u044f;\u0413\u043e\u0440\u043e\u0434\n\u0418\u0432\u0430\u043d;"
         u"\u041a\u0438\u0435\u0432\u00ff",
         "Киев\uFFFD",
         "1 beschädigte UTF-16-Codeeinheit (einzelnes Surrogat oder unvollständiges Zeichen am "
         "Dateiende) durch das Ersatzzeichen U+FFFD ersetzt, alle anderen Zeichen gelesen (das "
         "erste in Zeile 2): "},
    };
    const config::Settings automatic = settings_with("Auto");
    for (const auto& c : cases) {
        for (const bool big_endian : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (big_endian ? " BE" : " LE"));
            std::string bytes;
            for (const char16_t unit : c.text) {
                const char high = static_cast<char>(unit >> 8);
                const char low = static_cast<char>(unit & 0xFF);
                bytes += big_endian ? high : low;
                bytes += big_endian ? low : high;
            }
            if (c.text.back() == u'\u00ff')
                bytes.pop_back();  // half a unit
            const std::string path = write("unicode.csv", bytes);
            const size_t before = warnings().size();
            const csv::Table table = converter::read_csv_robust(path, &automatic);
            ASSERT_EQ(table.column_count(), 2u);
            EXPECT_EQ(table.value(0, 1), c.value);
            const auto all = warnings();
            const std::vector<std::string> told(all.begin() + static_cast<long>(before), all.end());
            EXPECT_EQ(told, c.warning.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{c.warning + path});
        }
    }
}

}  // namespace
