// The line under the preview's title: what the read found, or why the sample table stands.
#include <gtest/gtest.h>

#include "dashboard_fixture.hpp"

namespace dashboard_test {
namespace {

const std::string PNG_START = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20);

TEST_F(DashboardModelTest, PreviewInfoLineTellsWhatTheReadFound) {
    struct Case {
        const char* what;
        std::string language;                // the language menu's label
        std::string file;                    // the name written; empty: nothing typed
        std::optional<std::string> content;  // nothing: no file written
        std::string line;
        bool sample;  // the sample table stands
    };
    const std::string nine = "c1;c2;c3;c4;c5;c6;c7;c8;c9\n1;2;3;4;5;6;7;8;9\n";
    const std::string preamble =
        "Umsatzbericht 2024\nStand: 31.12.2024\n\n" + nine + nine.substr(27);
    const Case cases[] = {
        {"nothing typed", "Deutsch", "", std::nullopt, "Beispieltabelle", true},
        {"no CSV name", "Deutsch", "notes.txt", "a;b\n", "Beispieltabelle", true},
        {"three columns", "Deutsch", "a.csv", "a;b;c\n1;2;3\n", "UTF-8 · Semikolon · 3 Spalten",
         false},
        {"one column", "Deutsch", "a.csv", "h\n1\n", "UTF-8 · Semikolon · 1 Spalte", false},
        {"nine columns, six shown", "Deutsch", "a.csv", nine, "UTF-8 · Semikolon · 6 von 9 Spalten",
         false},
        {"commas in Windows-1252", "Deutsch", "a.csv",
         "Stra\xDF"
         "e,Ort\nA,B\n",
         "Windows-1252 · Komma · 2 Spalten", false},
        {"tabs", "English", "a.csv", "a\tb\n1\t2\n", "UTF-8 · Tab · 2 columns", false},
        {"lines above a long table", "Deutsch", "a.csv", preamble,
         "UTF-8 · Semikolon · 2 Zeilen vor der Tabelle · 6 von 9 Spalten", false},
        {"lines above, English", "English", "a.csv", preamble,
         "UTF-8 · Semicolon · 2 lines above the table · 6 of 9 columns", false},
        {"no header row", "Deutsch", "a.csv", "1;Anna;5\n2;Bernd;6\n",
         "UTF-8 · Semikolon · ohne Kopfzeile · 3 Spalten", false},
        {"an image under a CSV name", "Deutsch", "bild.csv", PNG_START,
         "Beispieltabelle – Datei nicht lesbar: Die Datei ist keine Textdatei, sondern ein "
         "PNG-Bild. Die Datei als CSV-Text (UTF-8) exportieren.",
         true},
        {"an image, English", "English", "bild.csv", PNG_START,
         "Sample table – file not readable: The file is not a text file but a PNG image. Export "
         "the file as CSV text (UTF-8).",
         true},
        {"an empty file", "Deutsch", "leer.csv", "",
         "Beispieltabelle – die Datei enthält keine "
         "Tabelle",
         true},
        {"no such file", "Deutsch", "fehlt.csv", std::nullopt,
         "Beispieltabelle – Datei nicht gefunden", true},
    };
    auto& model = open();
    const auto sample = model.single.preview_cells();
    EXPECT_EQ(model.single.preview_info(), "Beispieltabelle");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(model.window.change_language(c.language));
        // A new language reads the shown file again; Windows refuses to remove a file being read.
        wait_for_preview();
        const fs::path path = base.dir() / c.file;
        if (!c.file.empty()) {
            fs::remove(path);
        }
        if (c.content) {
            test_support::write_file(path, *c.content);
        }
        model.single.set_file_path(c.file.empty() ? "" : path.string());
        model.single.commit_file_path();
        if (model.single.reading_preview()) {
            EXPECT_EQ(model.single.preview_info(),
                      c.language == "Deutsch" ? "Datei wird gelesen …" : "Reading the file …");
        }
        wait_for_preview();
        EXPECT_EQ(model.single.preview_info(), c.line);
        EXPECT_EQ(model.single.preview_cells() == sample, c.sample);
    }
}

}  // namespace
}  // namespace dashboard_test
