// The words of every kind of writer failure, as the log, the terminal and the boxes show them.
#include "converter/write_failure_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "config/paths.hpp"
#include "converter/failure_cause.hpp"
#include "converter/failure_trace.hpp"
#include "xlsx/error.hpp"

namespace {

using WriteKind = xlsx::Error::Kind;
using WriteDetails = xlsx::Error::Details;

TEST(WriteFailureText, EveryKindInWords) {
    struct Case {
        const char* what;
        xlsx::Error error;
        std::string message;
    };
    const Case cases[] = {
        {"a call the writer refuses", xlsx::Error("cannot add the sheet \"a/b\": bad name"),
         "Interner Fehler beim Schreiben der Excel-Datei: cannot add the sheet \"a/b\": bad name"},
        {"row past the grid",
         {WriteKind::TooManyRows, "", WriteDetails::cell("Daten-Export", 1048576, 0)},
         "Zeile 1048577 im Blatt \"Daten-Export\": ein Excel-Blatt fasst höchstens 1048576 "
         "Zeilen."},
        {"column past the grid",
         {WriteKind::TooManyColumns, "", WriteDetails::cell("Daten-Export", 0, 16384)},
         "Spalte 16385 im Blatt \"Daten-Export\": ein Excel-Blatt fasst höchstens 16384 Spalten."},
        {"text that is not UTF-8",
         {WriteKind::InvalidText, "", WriteDetails::cell("Umsätze", 2, 27)},
         "Zelle AB3 im Blatt \"Umsätze\" kann nicht geschrieben werden: der Text ist kein "
         "gültiges UTF-8."},
        {"missing folder",
         {WriteKind::FolderMissing, "",
          WriteDetails::file(config::path_from_utf8("/daten/fehlt/ü.xlsx"))},
         "Die Excel-Datei \"/daten/fehlt/ü.xlsx\" kann nicht geschrieben werden: der Ordner "
         "\"/daten/fehlt\" existiert nicht."},
        {"missing folder of a bare name",
         {WriteKind::FolderMissing, "", WriteDetails::file("a.xlsx")},
         "Die Excel-Datei \"a.xlsx\" kann nicht geschrieben werden: der Ordner \".\" existiert "
         "nicht."},
        {"target is a folder",
         {WriteKind::TargetIsFolder, "", WriteDetails::file("/d/a.xlsx")},
         "Die Excel-Datei \"/d/a.xlsx\" kann nicht geschrieben werden: der Pfad ist ein Ordner."},
        {"read-only target",
         {WriteKind::TargetReadOnly, "", WriteDetails::file("/d/a.xlsx", "Permission denied")},
         "Die Excel-Datei \"/d/a.xlsx\" darf nicht überschrieben werden (Permission denied)."},
        {"no file in the folder",
         {WriteKind::CannotCreate, "", WriteDetails::file("/d/a.xlsx", "Permission denied")},
         "Im Ordner von \"/d/a.xlsx\" kann keine Datei angelegt werden (Permission denied)."},
        {"no file in the folder, the system silent",
         {WriteKind::CannotCreate, "", WriteDetails::file("/d/a.xlsx")},
         "Im Ordner von \"/d/a.xlsx\" kann keine Datei angelegt werden."},
        {"write failing",
         {WriteKind::CannotWrite, "",
          WriteDetails::file("/d/.orvanta-1a2b3c4d.part", "No space left on device")},
         "Die Datei \"/d/.orvanta-1a2b3c4d.part\" kann nicht geschrieben werden (No space left on "
         "device)."},
        {"read-back failing",
         {WriteKind::CannotRead, "",
          WriteDetails::file("/d/.orvanta-1a2b3c4d.spill", "Input/output error")},
         "Die Datei \"/d/.orvanta-1a2b3c4d.spill\" kann nicht gelesen werden (Input/output "
         "error)."},
        {"compressor failing",
         {WriteKind::Compression, "deflate failed", {}},
         "Die Daten der Excel-Datei konnten nicht komprimiert werden."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(converter::write_failure_message(c.error), c.message) << c.what;
    }
}

// The box, the log's trace and the terminal's line all say the same German words.
TEST(WriteFailureText, EveryRoadSaysTheSameWords) {
    std::exception_ptr failure;
    try {
        throw xlsx::Error(WriteKind::TargetIsFolder, "cannot write \"/d/a.xlsx\": it is a folder",
                          WriteDetails::file("/d/a.xlsx"));
    } catch (...) {
        failure = std::current_exception();
    }
    const std::string message =
        "Die Excel-Datei \"/d/a.xlsx\" kann nicht geschrieben werden: der Pfad ist ein Ordner.";
    EXPECT_EQ(converter::failure_message(failure), message);
    EXPECT_EQ(converter::failure_chain(failure), "xlsx::Error: " + message);
    EXPECT_EQ(converter::failure_cause(failure), message);
}

}  // namespace
