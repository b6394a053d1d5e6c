// The engine's causes in an English window: every text the engine gives a failed file has an
// English twin, so an English end box or list mark holds no German sentence.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "config/translations.hpp"
#include "converter/csv_reading.hpp"
#include "converter/read_failure_text.hpp"
#include "converter/write_failure_text.hpp"
#include "csv/read_error.hpp"
#include "xlsx/error.hpp"

namespace {

using csv::ReadError;
using Kind = csv::ReadError::Kind;

// Every wording the engine has for a file it could not convert.
std::vector<std::string> engine_causes() {
    std::vector<std::string> causes = {"Keine CSV-Datei", "Datei nicht gefunden",
                                       converter::ENCODING_FAILURE_MESSAGE};
    const auto read = [&](Kind kind, csv::ReadErrorDetails details = {}) {
        causes.push_back(
            converter::read_failure_cause(ReadError(kind, "/in/a.csv", 3, 17, details)));
    };
    read(Kind::Folder);
    for (auto special : {csv::SpecialFile::Pipe, csv::SpecialFile::Device, csv::SpecialFile::Socket,
                         csv::SpecialFile::Other}) {
        read(Kind::NotRegular, csv::ReadErrorDetails::of_special_file(special));
    }
    for (auto error : {std::errc::no_such_file_or_directory, std::errc::permission_denied,
                       std::errc::io_error}) {
        read(Kind::CannotOpen, csv::ReadErrorDetails::of_system_error(std::make_error_code(error)));
        read(Kind::CannotRead, csv::ReadErrorDetails::of_system_error(std::make_error_code(error)));
    }
    read(Kind::Changed);
    for (auto encoding : {csv::Encoding::Utf8, csv::Encoding::Utf8Sig, csv::Encoding::Utf16Le,
                          csv::Encoding::Cp1252, csv::Encoding::Latin1, csv::Encoding::MacRoman}) {
        read(Kind::UnreadableStart, csv::ReadErrorDetails::of_byte(encoding, 0x81));
        read(Kind::InvalidBytes, csv::ReadErrorDetails::of_byte(encoding, 0x81));
    }
    read(Kind::Utf32);
    for (auto signature :
         {csv::Signature::None, csv::Signature::Png, csv::Signature::Jpeg, csv::Signature::Gif,
          csv::Signature::Pdf, csv::Signature::Zip, csv::Signature::Gzip,
          csv::Signature::Executable, csv::Signature::OleCompound}) {
        csv::ReadErrorDetails details;
        details.signature = signature;
        details.nul_bytes = 40;
        details.bytes_looked_at = 100;
        read(Kind::NotText, details);
    }
    read(Kind::Workbook);

    using xlsx::Error;
    const auto file = Error::Details::file("/out/a b.xlsx", "Permission denied");
    const auto cell = Error::Details::cell("Daten-Export", 1048576, 3);
    for (auto [kind, details] : std::vector<std::pair<Error::Kind, Error::Details>>{
             {Error::Kind::Internal, {}},
             {Error::Kind::TooManyRows, cell},
             {Error::Kind::TooManyColumns, cell},
             {Error::Kind::InvalidText, cell},
             {Error::Kind::FolderMissing, file},
             {Error::Kind::TargetIsFolder, file},
             {Error::Kind::TargetReadOnly, file},
             {Error::Kind::TargetReadOnly, Error::Details::file("/out/a.xlsx")},
             {Error::Kind::CannotCreate, file},
             {Error::Kind::CannotWrite, file},
             {Error::Kind::CannotRead, file},
             {Error::Kind::Compression, {}},
         }) {
        causes.push_back(
            converter::write_failure_message(Error(kind, "cells out of order", details)));
    }
    return causes;
}

// Words no English sentence of ours holds.
bool reads_german(const std::string& text) {
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        for (const char* german : {"Datei", "nicht", "ist", "der", "die", "eine", "kann", "wählen",
                                   "prüfen", "Kodierung", "Blatt", "Ordner", "Pfad", "Byte"}) {
            if (word == german) {
                return true;
            }
        }
    }
    return false;
}

TEST(EngineTexts, EveryCauseOfAFailedFileHasAnEnglishTwin) {
    for (const auto& cause : engine_causes()) {
        ASSERT_TRUE(reads_german(cause) || cause == "Keine CSV-Datei") << cause;
        const std::string english = config::engine_text_in("en", cause);
        EXPECT_NE(english, cause);
        EXPECT_FALSE(reads_german(english)) << cause << "\n -> " << english;
        // German windows, and languages without a table, keep the engine's words.
        EXPECT_EQ(config::engine_text_in("de", cause), cause);
        EXPECT_EQ(config::engine_text_in("fr", cause), cause);
    }
}

TEST(EngineTexts, ValuesKeepTheirPlacesAndNamedThingsAreTranslatedToo) {
    struct Case {
        std::string german;
        std::string english;
    };
    const Case cases[] = {
        {"Die Datei ist keine Textdatei, sondern ein PNG-Bild. Die Datei als CSV-Text (UTF-8) "
         "exportieren.",
         "The file is not a text file but a PNG image. Export the file as CSV text (UTF-8)."},
        {"Die Datei \"/out/Q1. Bericht.xlsx\" kann nicht geschrieben werden (Permission denied).",
         "The file \"/out/Q1. Bericht.xlsx\" cannot be written (Permission denied)."},
        {"Der Pfad ist eine Pipe (FIFO), keine gewöhnliche Datei. Nur Dateien werden gelesen; "
         "den Inhalt zuerst in eine CSV-Datei schreiben.",
         "The path is a pipe (FIFO), not a regular file. Only files are read; write the content "
         "into a CSV file first."},
        // What no entry knows stays whole, and so does a known sentence beside an unknown one.
        {"Grund 7", "Grund 7"},
        {"Datei nicht gefunden. Etwas Neues.", "Datei nicht gefunden. Etwas Neues."},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config::engine_text_in("en", c.german), c.english);
    }
}

}  // namespace
