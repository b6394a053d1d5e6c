#include "converter/conversion.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include "config/config.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "converter/csv_reading.hpp"
#include "converter/error_box.hpp"
#include "converter/failure_trace.hpp"
#include "converter/output_path.hpp"
#include "converter/post_processing.hpp"
#include "converter/sheet_writing.hpp"
#include "converter/styling.hpp"
#include "converter/table_rename_log.hpp"
#include "xlsx/workbook.hpp"

namespace {

constexpr const char* kSheetName = "Daten-Export";

bool ends_with_csv(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string ending = path.substr(path.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".csv";
}

// The steps of the conversion road, named in the trace so the log says where it broke.
enum class Step { Read, CleanHeaders, CreateWriter, WriteTable, TakeSheet, Style, Close, Finish };

const char* step_name(Step step) {
    switch (step) {
        case Step::Read:
            return "CSV-Datei lesen (read_csv_robust)";
        case Step::CleanHeaders:
            return "Spaltennamen bereinigen (clean_headers)";
        case Step::CreateWriter:
            return "Arbeitsmappe anlegen";
        case Step::WriteTable:
            return "Tabelle ins Blatt schreiben";
        case Step::TakeSheet:
            return "Tabellenblatt holen";
        case Step::Style:
            return "Tabellenblatt gestalten (apply_excel_style)";
        case Step::Close:
            return "Arbeitsmappe schließen";
        case Step::Finish:
            return "Ergebnis melden";
    }
    return "?";
}

std::optional<std::string> convert(const std::string& input_file, const Settings& config) {
    if (!ends_with_csv(input_file)) {
        log_warning("Keine CSV-Datei: " + input_file);
        return std::nullopt;
    }
    if (nothing_exists_at(path_from_utf8(input_file))) {
        log_error("Datei nicht gefunden: " + input_file);
        return std::nullopt;
    }
    const std::string output_file = output_path_for(input_file, config);

    Step step = Step::Read;
    std::unique_ptr<xlsx::Workbook> writer;
    bool writer_closed = false;
    try {
        csv::Table table = read_csv_robust(input_file, &config);
        step = Step::CleanHeaders;
        if (setting_bool(config, "header_cleaning", true)) {
            clean_headers(table);
        }
        step = Step::CreateWriter;
        writer = std::make_unique<xlsx::Workbook>(path_from_utf8(output_file));
        step = Step::WriteTable;
        write_table_to_sheet(writer->add_worksheet(kSheetName), table, input_file);
        step = Step::TakeSheet;
        xlsx::Worksheet* worksheet = writer->get_worksheet_by_name(kSheetName);
        if (worksheet == nullptr) {
            throw std::logic_error(std::string("Tabellenblatt fehlt: ") + kSheetName);
        }
        step = Step::Style;
        apply_excel_style(*worksheet, table, config);
        log_table_renames(*worksheet, input_file);
        step = Step::Close;
        writer->close();
        writer_closed = true;
        step = Step::Finish;
        log_info("Excel-Datei erstellt: " + output_file);
        post_process_output(output_file, config);
        return output_file;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const std::string message = "Fehler: " + failure_message(failure);
        log_error("Konvertierung abgebrochen beim Schritt \"" + std::string(step_name(step)) +
                  "\": " + input_file + "\n" + failure_chain(failure));
        show_error(message);
        if (writer && !writer_closed) {
            // Closing keeps whatever the writer holds (data without styling, part of the data);
            // a failure of this close adds nothing the user has not been told.
            try {
                writer->close();
            } catch (...) {
            }
        }
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> run_conversion(const std::string& input_file, const Settings* config) {
    try {
        if (config != nullptr) {
            return convert(input_file, *config);
        }
        const Settings loaded = get_config();
        return convert(input_file, loaded);
    } catch (...) {
        // Only the checks before the read can get here (an allocation failure, a path the system
        // cannot represent); the promise is that no failure reaches the caller.
        log_error("Konvertierung nicht möglich: " + input_file + "\n" +
                  failure_chain(std::current_exception()));
        return std::nullopt;
    }
}
