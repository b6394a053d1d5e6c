/*
 * Turns an xlsx::Error into one German sentence. write_failure_message picks the wording by the
 * error's kind and fills it from error.details(); Internal and kinds without a case use
 * error.what() instead. The helpers in the unnamed namespace prepare the parts: a path in
 * quotation marks, the system's reason in brackets, the folder of a target.
 */
#include "converter/write_failure_text.hpp"

#include <fmt/format.h>

#include "config/paths.hpp"
#include "converter/sheet_writing.hpp"
#include "xlsx/cell_rules.hpp"

namespace converter {

namespace {

using Kind = xlsx::Error::Kind;

// Goes through path_to_utf8 because path::string() yields the native narrow encoding on Windows,
// which need not be UTF-8.
std::string quoted(const std::filesystem::path& path) {
    return "\"" + config::path_to_utf8(path) + "\"";
}

// " (reason)" when the system said why.
std::string because(const std::string& reason) {
    // The blank is part of the result, so callers put {} directly before the full stop: an empty
    // reason gives "werden.", the reason "x" gives "werden (x).".
    return reason.empty() ? "" : " (" + reason + ")";
}

std::filesystem::path folder_of(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    // A bare name such as "a.xlsx" has an empty parent path; "." names the current folder instead
    // of an empty pair of quotes.
    return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

std::string write_failure_message(const xlsx::Error& error) {
    const auto& details = error.details();
    switch (error.kind()) {
        case Kind::Internal:
            return fmt::format("Interner Fehler beim Schreiben der Excel-Datei: {}", error.what());
        case Kind::TooManyRows:
            // The index counts from 0 and is widened before 1 is added, so the highest value of a
            // narrower type cannot wrap to 0; index 1048576 is shown as 1048577.
            return fmt::format(
                "Zeile {} im Blatt \"{}\": ein Excel-Blatt fasst höchstens {} Zeilen.",
                uint64_t{details.row} + 1, details.sheet, xlsx::MAX_ROWS);
        case Kind::TooManyColumns:
            return fmt::format(
                "Spalte {} im Blatt \"{}\": ein Excel-Blatt fasst höchstens {} Spalten.",
                uint64_t{details.column} + 1, details.sheet, xlsx::MAX_COLUMNS);
        case Kind::InvalidText:
            return fmt::format(
                "Zelle {} im Blatt \"{}\" kann nicht geschrieben werden: der Text ist kein "
                "gültiges "
                "UTF-8.",
                cell_reference(details.row, details.column), details.sheet);
        case Kind::FolderMissing:
            return fmt::format(
                "Die Excel-Datei {} kann nicht geschrieben werden: der Ordner {} existiert nicht.",
                quoted(details.path), quoted(folder_of(details.path)));
        case Kind::TargetIsFolder:
            return fmt::format(
                "Die Excel-Datei {} kann nicht geschrieben werden: der Pfad ist ein Ordner.",
                quoted(details.path));
        case Kind::TargetReadOnly:
            return fmt::format("Die Excel-Datei {} darf nicht überschrieben werden{}.",
                               quoted(details.path), because(details.reason));
        case Kind::CannotCreate:
            return fmt::format("Im Ordner von {} kann keine Datei angelegt werden{}.",
                               quoted(details.path), because(details.reason));
        case Kind::CannotWrite:
            return fmt::format("Die Datei {} kann nicht geschrieben werden{}.",
                               quoted(details.path), because(details.reason));
        case Kind::CannotRead:
            return fmt::format("Die Datei {} kann nicht gelesen werden{}.", quoted(details.path),
                               because(details.reason));
        case Kind::Compression:
            return "Die Daten der Excel-Datei konnten nicht komprimiert werden.";
    }
    // Reached only for a kind that matches no case; without a default label, compilers can still
    // warn about a missing enumerator.
    return fmt::format("Fehler beim Schreiben der Excel-Datei: {}", error.what());
}

}  // namespace converter
