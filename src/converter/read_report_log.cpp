#include "converter/read_report_log.hpp"

#include <fmt/format.h>

#include "config/log.hpp"
#include "converter/read_failure_text.hpp"

namespace converter {

namespace {

std::string encoding_label(const csv::ReadReport& report) {
    const std::string name = encoding_words(report.encoding);
    switch (report.encoding) {
        case csv::Encoding::Utf8Sig:
            return report.byte_order_mark ? name + " mit BOM" : name;
        case csv::Encoding::Utf16Le:
        case csv::Encoding::Utf16Be:
            return name + (report.byte_order_mark ? " mit BOM" : " ohne BOM");
        default:
            return name;
    }
}

std::string delimiter_label(const csv::ReadReport& report) {
    std::string label;
    switch (report.delimiter) {
        case ',':
            label = "Komma (,)";
            break;
        case ';':
            label = "Semikolon (;)";
            break;
        case '\t':
            label = "Tabulator";
            break;
        case '|':
            label = "senkrechter Strich (|)";
            break;
        default:
            label = fmt::format("\"{}\"", report.delimiter);
            break;
    }
    if (report.blank_after_delimiter)
        label += " mit Leerzeichen danach";
    return label;
}

const char* origin_label(bool from_settings) {
    return from_settings ? "eingestellt" : "erkannt";
}

std::string rows(size_t count) {
    return fmt::format("{} {}", count, count == 1 ? "Zeile" : "Zeilen");
}

std::string fields(size_t count) {
    return fmt::format("{} {}", count, count == 1 ? "Feld" : "Feldern");
}

}  // namespace

std::string read_summary_message(const csv::ReadReport& report, ReadOrigin origin,
                                 const std::string& input_file) {
    return fmt::format("CSV gelesen: Kodierung {} ({}), Trennzeichen {} ({}): {}",
                       encoding_label(report), origin_label(origin.encoding_from_settings),
                       delimiter_label(report), origin_label(origin.delimiter_from_settings),
                       input_file);
}

std::string row_width_message(const csv::ReadReport& report, const std::string& input_file) {
    std::string parts;
    if (report.wider.rows > 0) {
        parts += fmt::format("{} mit mehr als {} (erste: Zeile {}), ", rows(report.wider.rows),
                             fields(report.reference_width), report.wider.first_line);
        if (report.columns_added == 0) {
            parts += "leere Felder am Ende nicht übernommen";
        } else {
            parts +=
                fmt::format("Tabelle um {} {} verbreitert, damit kein Wert verloren geht",
                            report.columns_added, report.columns_added == 1 ? "Spalte" : "Spalten");
        }
    }
    if (report.narrower.rows > 0) {
        if (!parts.empty())
            parts += "; ";
        parts += fmt::format(
            "{} mit weniger als {} (erste: Zeile {}), mit leeren Werten aufgefüllt",
            rows(report.narrower.rows), fields(report.reference_width), report.narrower.first_line);
    }
    if (parts.empty())
        return {};
    return fmt::format("Zeilen mit abweichender Feldanzahl: {}: {}", parts, input_file);
}

std::string open_quote_message(const csv::ReadReport& report, const std::string& input_file) {
    if (report.open_quote.line == 0)
        return {};
    return fmt::format(
        "Anführungszeichen in Zeile {} nicht geschlossen: der Rest der Datei ({}) steht in einem "
        "einzigen Feld: {}",
        report.open_quote.line, rows(report.open_quote.lines_taken), input_file);
}

std::string preamble_message(const csv::ReadReport& report, const std::string& input_file) {
    if (report.preamble_lines == 0)
        return {};
    return fmt::format(
        "{} vor der Tabelle als Vorspann erkannt, nicht Teil der Tabelle (Kopfzeile: Zeile {}): {}",
        rows(report.preamble_lines), report.header_line, input_file);
}

std::string no_header_row_message(const csv::ReadReport& report, size_t columns,
                                  const std::string& input_file) {
    if (!report.no_header_row)
        return {};
    return fmt::format(
        "Keine Kopfzeile erkannt: die erste Zeile hat die Werte ihrer Spalten und ist Daten; "
        "Spaltennamen Column1 bis Column{}: {}",
        columns, input_file);
}

std::string trailing_delimiter_message(const csv::ReadReport& report,
                                       const std::string& input_file) {
    if (!report.last_field_no_column)
        return {};
    return fmt::format(
        "Jede Zeile endet mit dem Trennzeichen: das leere letzte Feld ist keine Spalte: {}",
        input_file);
}

std::string several_tables_message(const csv::ReadReport& report, const std::string& input_file) {
    if (report.later_tables.empty())
        return {};
    std::string lines = std::to_string(report.header_line);
    for (const csv::TableStart& later : report.later_tables)
        lines += ", " + std::to_string(later.line);
    return fmt::format(
        "{} Tabellen in der Datei erkannt (jede nach einer Leerzeile mit eigener Kopfzeile; "
        "Kopfzeilen in Zeile {}), jede wird eine eigene Excel-Tabelle: {}",
        report.later_tables.size() + 1, lines, input_file);
}

std::string replaced_units_message(const csv::ReadReport& report, const std::string& input_file) {
    const csv::ReplacedUnits& replaced = report.replaced_units;
    if (replaced.count == 0)
        return {};
    return fmt::format(
        "{} beschädigte UTF-16-{} (einzelnes Surrogat oder unvollständiges Zeichen am Dateiende) "
        "durch das Ersatzzeichen U+FFFD ersetzt, alle anderen Zeichen gelesen (das erste in Zeile "
        "{}): {}",
        replaced.count, replaced.count == 1 ? "Codeeinheit" : "Codeeinheiten", replaced.first_line,
        input_file);
}

std::string repeated_header_message(const csv::ReadReport& report, const std::string& input_file) {
    if (report.repeated_headers.rows == 0)
        return {};
    return fmt::format(
        "{} gleich der Kopfzeile (aneinandergehängte Dateien) nicht in die Tabelle übernommen "
        "(erste: Zeile {}): {}",
        rows(report.repeated_headers.rows), report.repeated_headers.first_line, input_file);
}

std::string dropped_characters_message(const csv::ReadReport& report,
                                       const std::string& input_file) {
    const csv::DroppedCharacters& dropped = report.dropped_characters;
    if (dropped.count == 0)
        return {};
    return fmt::format(
        "{} Zeichen entfernt, die eine Excel-Zelle nicht aufnehmen kann (Nullbytes oder "
        "Steuerzeichen; das erste in Zeile {}, Spalte {}): {}",
        dropped.count, dropped.first_line, dropped.first_column, input_file);
}

std::string line_start_marks_message(const csv::ReadReport& report, const std::string& input_file) {
    const csv::DroppedCharacters& dropped = report.dropped_characters;
    if (dropped.line_start_marks == 0)
        return {};
    return fmt::format(
        "{} Bytereihenfolge-Marke(n) (U+FEFF) am Zeilenanfang entfernt, etwa von "
        "aneinandergehängten "
        "Dateien (die erste in Zeile {}): {}",
        dropped.line_start_marks, dropped.first_mark_line, input_file);
}

std::string empty_file_message(const csv::ReadReport& report, const std::string& input_file) {
    if (!report.no_record)
        return {};
    return fmt::format(
        "Die CSV-Datei enthält keine Daten (leer, nur eine Bytereihenfolge-Marke oder nur "
        "Leerzeilen); das Tabellenblatt bleibt leer: {}",
        input_file);
}

std::string utf8_fallback_message(const csv::ReadError& utf8_failure, const csv::ReadReport& report,
                                  const std::string& input_file) {
    return fmt::format(
        "Die Datei sieht nach UTF-8 aus, enthält aber eine ungültige UTF-8-Bytefolge (Zeile {}, "
        "Byte {}); gelesen als {}, Umlaute und Sonderzeichen können verfälscht sein: {}",
        utf8_failure.line(), utf8_failure.byte_offset(), encoding_label(report), input_file);
}

void log_utf8_fallback(const csv::ReadError& utf8_failure, const csv::ReadReport& report,
                       const std::string& input_file) {
    config::log_warning(utf8_fallback_message(utf8_failure, report, input_file));
}

void log_read_report(const csv::ReadReport& report, ReadOrigin origin, size_t columns,
                     const std::string& input_file) {
    config::log_info(read_summary_message(report, origin, input_file));
    for (const std::string& info :
         {preamble_message(report, input_file), several_tables_message(report, input_file),
          trailing_delimiter_message(report, input_file),
          no_header_row_message(report, columns, input_file)}) {
        if (!info.empty())
            config::log_info(info);
    }
    for (const std::string& warning :
         {replaced_units_message(report, input_file), repeated_header_message(report, input_file),
          // Rows of the later tables are no rows of another width: each table has its own.
          report.later_tables.empty() ? row_width_message(report, input_file) : std::string(),
          open_quote_message(report, input_file), dropped_characters_message(report, input_file),
          line_start_marks_message(report, input_file), empty_file_message(report, input_file)}) {
        if (!warning.empty())
            config::log_warning(warning);
    }
}

}  // namespace converter
