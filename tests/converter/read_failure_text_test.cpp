// The words of every kind of read failure, as the log, the terminal and the boxes show them.
#include "converter/read_failure_text.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>

#include "converter/failure_cause.hpp"
#include "converter/failure_trace.hpp"
#include "csv/read_error.hpp"

namespace {

using ReadKind = csv::ReadError::Kind;
using csv::Encoding;
using Special = csv::SpecialFile;
using ReadDetails = csv::ReadErrorDetails;

std::error_code system_error(int cause) {
    return {cause, std::generic_category()};
}

TEST(ReadFailureText, EveryKindInWords) {
    struct Case {
        const char* what;
        csv::ReadError error;
        std::string message;
    };
    const Case cases[] = {
        {"folder",
         {ReadKind::Folder, "ordner.csv"},
         "ordner.csv: Der Pfad ist ein Ordner, keine Datei. Hinweis: Eine CSV-Datei angeben."},
        {"pipe",
         {ReadKind::NotRegular, "p.csv", 0, 0, ReadDetails::of_special_file(Special::Pipe)},
         "p.csv: Der Pfad ist eine Pipe (FIFO), keine gewöhnliche Datei. Hinweis: Nur Dateien "
         "werden gelesen; den Inhalt zuerst in eine CSV-Datei schreiben."},
        {"device",
         {ReadKind::NotRegular, "/dev/zero", 0, 0, ReadDetails::of_special_file(Special::Device)},
         "/dev/zero: Der Pfad ist ein Gerät, keine gewöhnliche Datei. Hinweis: Nur Dateien werden "
         "gelesen; den Inhalt zuerst in eine CSV-Datei schreiben."},
        {"socket",
         {ReadKind::NotRegular, "s.csv", 0, 0, ReadDetails::of_special_file(Special::Socket)},
         "s.csv: Der Pfad ist ein Socket, keine gewöhnliche Datei. Hinweis: Nur Dateien werden "
         "gelesen; den Inhalt zuerst in eine CSV-Datei schreiben."},
        {"other special file",
         {ReadKind::NotRegular, "x.csv", 0, 0, ReadDetails::of_special_file(Special::Other)},
         "x.csv: Der Pfad ist keine gewöhnliche Datei, keine gewöhnliche Datei. Hinweis: Nur "
         "Dateien werden gelesen; den Inhalt zuerst in eine CSV-Datei schreiben."},
        {"missing",
         {ReadKind::CannotOpen, "fehlt.csv", 0, 0,
          ReadDetails::of_system_error(system_error(ENOENT))},
         "fehlt.csv: Die Datei kann nicht geöffnet werden (No such file or directory). Hinweis: "
         "Pfad und Dateinamen prüfen."},
        {"locked",
         {ReadKind::CannotOpen, "g.csv", 0, 0, ReadDetails::of_system_error(system_error(EACCES))},
         "g.csv: Die Datei kann nicht geöffnet werden (Permission denied). Hinweis: Leserechte "
         "der Datei prüfen oder die Datei schließen, falls ein anderes Programm sie sperrt."},
        {"open failing otherwise: no hint",
         {ReadKind::CannotOpen, "e.csv", 0, 0, ReadDetails::of_system_error(system_error(EIO))},
         "e.csv: Die Datei kann nicht geöffnet werden (Input/output error)."},
        {"read failing part-way: the offset is no place in the text",
         {ReadKind::CannotRead, "r.csv", 0, 65536, ReadDetails::of_system_error(system_error(EIO))},
         "r.csv: Lesefehler (Input/output error). Hinweis: Prüfen, ob die Datei vollständig und "
         "zugänglich ist."},
        {"file cut short while read",
         {ReadKind::Changed, "k.csv", 0, 50000},
         "k.csv: Die Datei wurde während des Lesens gekürzt (sie endet nun nach 50000 Bytes). "
         "Hinweis: Warten, bis das schreibende Programm fertig ist, und erneut konvertieren."},
        {"start of the text",
         {ReadKind::UnreadableStart, "a.csv", 2, 8, ReadDetails::of_byte(Encoding::Utf8Sig, 0xFC)},
         "a.csv, Zeile 2, Byte 8: Der Textanfang ist nicht als utf-8-sig lesbar (Byte 0xFC). "
         "Hinweis: Eine andere Kodierung wählen."},
        {"UTF-8 with its mark",
         {ReadKind::InvalidBytes, "a.csv", 2, 8, ReadDetails::of_byte(Encoding::Utf8Sig, 0xFC)},
         "a.csv, Zeile 2, Byte 8: Ungültige UTF-8-Bytefolge ab Byte 0xFC. Hinweis: Die Datei ist "
         "nicht UTF-8-kodiert; eine Kodierung wie Windows-1252 wählen."},
        {"UTF-8",
         {ReadKind::InvalidBytes, "a.csv", 3, 4, ReadDetails::of_byte(Encoding::Utf8, 0xC3)},
         "a.csv, Zeile 3, Byte 4: Ungültige UTF-8-Bytefolge ab Byte 0xC3. Hinweis: Die Datei ist "
         "nicht UTF-8-kodiert; eine Kodierung wie Windows-1252 wählen."},
        {"UTF-16 LE",
         {ReadKind::InvalidBytes, "u.csv", 1, 6, ReadDetails::of_byte(Encoding::Utf16Le, 0x00)},
         "u.csv, Zeile 1, Byte 6: Ungültige UTF-16-Folge (einzelnes Surrogat oder unvollständiges "
         "Zeichen am Dateiende) ab Byte 0x00. Hinweis: Die Datei ist beschädigt; sie erneut als "
         "Unicode-Text oder UTF-8 exportieren."},
        {"UTF-16 BE",
         {ReadKind::InvalidBytes, "u.csv", 1, 7, ReadDetails::of_byte(Encoding::Utf16Be, 0xDC)},
         "u.csv, Zeile 1, Byte 7: Ungültige UTF-16-Folge (einzelnes Surrogat oder unvollständiges "
         "Zeichen am Dateiende) ab Byte 0xDC. Hinweis: Die Datei ist beschädigt; sie erneut als "
         "Unicode-Text oder UTF-8 exportieren."},
        {"Windows-1252",
         {ReadKind::InvalidBytes, "w.csv", 3, 4, ReadDetails::of_byte(Encoding::Cp1252, 0x81)},
         "w.csv, Zeile 3, Byte 4: Das Byte 0x81 ist in Windows-1252 nicht belegt. Hinweis: Die "
         "Datei ist nicht Windows-1252-kodiert; ISO-8859-1 (Latin-1) wählen."},
        {"another code page",
         {ReadKind::InvalidBytes, "m.csv", 1, 0, ReadDetails::of_byte(Encoding::MacRoman, 0x0A)},
         "m.csv, Zeile 1, Byte 0: Das Byte 0x0A ist in mac_roman nicht belegt. Hinweis: Eine "
         "andere Kodierung wählen."},
        {"UTF-32",
         {ReadKind::Utf32, "b.csv", 1, 2},
         "b.csv, Zeile 1, Byte 2: Die Datei ist UTF-32-kodiert; diese Kodierung wird nicht "
         "gelesen. Hinweis: Die Datei als CSV-Text (UTF-8) exportieren."},
        {"an image",
         {ReadKind::NotText, "bild.csv", 0, 0,
          [] {
              ReadDetails details;
              details.signature = csv::Signature::Png;
              return details;
          }()},
         "bild.csv: Die Datei ist keine Textdatei, sondern ein PNG-Bild. Hinweis: Die Datei als "
         "CSV-Text (UTF-8) exportieren."},
        {"many NUL bytes",
         {ReadKind::NotText, "daten.csv", 0, 0,
          [] {
              ReadDetails details;
              details.nul_bytes = 900;
              details.bytes_looked_at = 8192;
              return details;
          }()},
         "daten.csv: Die Datei ist keine Textdatei: 900 der 8192 Bytes am Dateianfang sind "
         "Nullbytes. Hinweis: Die Datei als CSV-Text (UTF-8) exportieren."},
        {"a renamed workbook",
         {ReadKind::Workbook, "mappe.csv"},
         "mappe.csv: Die Datei ist eine Excel-Arbeitsmappe, keine CSV-Datei. Hinweis: Die "
         "Arbeitsmappe direkt in Excel öffnen oder dort als CSV speichern."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(converter::read_failure_message(c.error), c.message) << c.what;
        // The terminal's line names the file itself and wants the cause alone.
        const auto text = converter::read_failure_text(c.error);
        EXPECT_EQ(converter::read_failure_cause(c.error),
                  text.hint.empty() ? text.problem : text.problem + " " + text.hint)
            << c.what;
        EXPECT_NE(c.message.find(text.problem), std::string::npos) << c.what;
    }
}

std::exception_ptr failure_of(const auto& throw_it) {
    try {
        throw_it();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The library's own what() is for developers; what users read comes from the table above, on
// every road a failure takes: the box and the log's ERROR line, the trace, the terminal.
TEST(ReadFailureText, EveryRoadSaysTheSameWords) {
    const csv::ReadError folder(ReadKind::Folder, "ordner.csv");
    const std::string message =
        "ordner.csv: Der Pfad ist ein Ordner, keine Datei. Hinweis: Eine CSV-Datei angeben.";
    const auto direct = failure_of([&] { throw folder; });
    EXPECT_EQ(converter::failure_message(direct), message);
    EXPECT_EQ(converter::failure_chain(direct), "csv::ReadError: " + message);
    EXPECT_EQ(converter::failure_cause(direct),
              "Der Pfad ist ein Ordner, keine Datei. Eine CSV-Datei angeben.");

    const auto nested = failure_of([&] {
        try {
            throw folder;
        } catch (...) {
            std::throw_with_nested(std::runtime_error("äußerer Fehler"));
        }
    });
    EXPECT_EQ(converter::failure_chain(nested),
              "std::runtime_error: äußerer Fehler\n  verursacht durch csv::ReadError: " + message);
}

}  // namespace
