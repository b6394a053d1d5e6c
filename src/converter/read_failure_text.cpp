#include "converter/read_failure_text.hpp"

#include <fmt/format.h>

namespace converter {

namespace {

using Kind = csv::ReadError::Kind;
using csv::Encoding;

std::string hex(unsigned char byte) {
    return fmt::format("0x{:02X}", byte);
}

const char* special_file_words(csv::SpecialFile file) {
    switch (file) {
        case csv::SpecialFile::Pipe:
            return "eine Pipe (FIFO)";
        case csv::SpecialFile::Device:
            return "ein Gerät";
        case csv::SpecialFile::Socket:
            return "ein Socket";
        case csv::SpecialFile::Other:
            break;
    }
    return "keine gewöhnliche Datei";
}

const char* signature_words(csv::Signature signature) {
    switch (signature) {
        case csv::Signature::Png:
            return "ein PNG-Bild";
        case csv::Signature::Jpeg:
            return "ein JPEG-Bild";
        case csv::Signature::Gif:
            return "ein GIF-Bild";
        case csv::Signature::Pdf:
            return "ein PDF-Dokument";
        case csv::Signature::Zip:
            return "ein ZIP-Archiv";
        case csv::Signature::Gzip:
            return "ein gzip-Archiv";
        case csv::Signature::Executable:
            return "ein ausführbares Programm";
        case csv::Signature::OleCompound:
            return "eine alte Office-Datei";
        case csv::Signature::Utf32:
        case csv::Signature::None:
            break;
    }
    return "eine Binärdatei";
}

const char* cannot_open_hint(const std::error_code& cause) {
    if (cause == std::errc::no_such_file_or_directory)
        return "Pfad und Dateinamen prüfen.";
    if (cause == std::errc::permission_denied)
        return "Leserechte der Datei prüfen oder die Datei schließen, falls ein anderes Programm "
               "sie sperrt.";
    return "";
}

ReadFailureText invalid_bytes_text(Encoding encoding, unsigned char byte) {
    switch (encoding) {
        case Encoding::Utf8Sig:
        case Encoding::Utf8:
            return {"Ungültige UTF-8-Bytefolge ab Byte " + hex(byte) + ".",
                    "Die Datei ist nicht UTF-8-kodiert; eine Kodierung wie Windows-1252 wählen."};
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            return {
                "Ungültige UTF-16-Folge (einzelnes Surrogat oder unvollständiges Zeichen am "
                "Dateiende) ab Byte " +
                    hex(byte) + ".",
                "Die Datei ist beschädigt; sie erneut als Unicode-Text oder UTF-8 exportieren."};
        case Encoding::Cp1252:
            return {"Das Byte " + hex(byte) + " ist in Windows-1252 nicht belegt.",
                    "Die Datei ist nicht Windows-1252-kodiert; ISO-8859-1 (Latin-1) wählen."};
        case Encoding::Latin1:
        case Encoding::MacRoman:
            break;
    }
    return {"Das Byte " + hex(byte) + " ist in " + std::string(csv::encoding_name(encoding)) +
                " nicht belegt.",
            "Eine andere Kodierung wählen."};
}

}  // namespace

const char* encoding_words(Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8Sig:
        case Encoding::Utf8:
            return "UTF-8";
        case Encoding::Cp1252:
            return "Windows-1252";
        case Encoding::Latin1:
            return "ISO-8859-1 (Latin-1)";
        case Encoding::MacRoman:
            return "Mac Roman";
        case Encoding::Utf16Le:
            return "UTF-16 LE";
        case Encoding::Utf16Be:
            return "UTF-16 BE";
    }
    return "?";
}

std::string chosen_encoding_failure_message(const csv::ReadError& error) {
    return fmt::format("Datei nicht als {} lesbar (Kodierung eingestellt): Zeile {}, Byte {}",
                       encoding_words(error.details().encoding), error.line(),
                       hex(error.details().byte));
}

ReadFailureText read_failure_text(const csv::ReadError& error) {
    const auto& details = error.details();
    switch (error.kind()) {
        case Kind::Folder:
            return {"Der Pfad ist ein Ordner, keine Datei.", "Eine CSV-Datei angeben."};
        case Kind::NotRegular:
            return {fmt::format("Der Pfad ist {}, keine gewöhnliche Datei.",
                                special_file_words(details.special_file)),
                    "Nur Dateien werden gelesen; den Inhalt zuerst in eine CSV-Datei schreiben."};
        case Kind::CannotOpen:
            return {fmt::format("Die Datei kann nicht geöffnet werden ({}).",
                                details.system_error.message()),
                    cannot_open_hint(details.system_error)};
        case Kind::CannotRead:
            return {fmt::format("Lesefehler ({}).", details.system_error.message()),
                    "Prüfen, ob die Datei vollständig und zugänglich ist."};
        case Kind::Changed:
            return {fmt::format("Die Datei wurde während des Lesens gekürzt (sie endet nun nach "
                                "{} Bytes).",
                                error.byte_offset()),
                    "Warten, bis das schreibende Programm fertig ist, und erneut konvertieren."};
        case Kind::UnreadableStart:
            return {fmt::format("Der Textanfang ist nicht als {} lesbar (Byte {}).",
                                csv::encoding_name(details.encoding), hex(details.byte)),
                    "Eine andere Kodierung wählen."};
        case Kind::InvalidBytes:
            return invalid_bytes_text(details.encoding, details.byte);
        case Kind::Utf32:
            return {"Die Datei ist UTF-32-kodiert; diese Kodierung wird nicht gelesen.",
                    "Die Datei als CSV-Text (UTF-8) exportieren."};
        case Kind::NotText:
            if (details.signature != csv::Signature::None) {
                return {fmt::format("Die Datei ist keine Textdatei, sondern {}.",
                                    signature_words(details.signature)),
                        "Die Datei als CSV-Text (UTF-8) exportieren."};
            }
            return {fmt::format("Die Datei ist keine Textdatei: {} der {} Bytes am Dateianfang "
                                "sind Nullbytes.",
                                details.nul_bytes, details.bytes_looked_at),
                    "Die Datei als CSV-Text (UTF-8) exportieren."};
        case Kind::Workbook:
            return {"Die Datei ist eine Excel-Arbeitsmappe, keine CSV-Datei.",
                    "Die Arbeitsmappe direkt in Excel öffnen oder dort als CSV speichern."};
    }
    return {"Die Datei kann nicht gelesen werden.", ""};
}

std::string read_failure_message(const csv::ReadError& error) {
    const ReadFailureText text = read_failure_text(error);
    std::string message = error.file();
    if (error.line() > 0)
        message += fmt::format(", Zeile {}, Byte {}", error.line(), error.byte_offset());
    message += ": " + text.problem;
    if (!text.hint.empty())
        message += " Hinweis: " + text.hint;
    return message;
}

std::string read_failure_cause(const csv::ReadError& error) {
    const ReadFailureText text = read_failure_text(error);
    return text.hint.empty() ? text.problem : text.problem + " " + text.hint;
}

}  // namespace converter
