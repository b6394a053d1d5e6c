#include "converter/conversion.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

#include "config/config.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "converter/conversion_steps.hpp"
#include "converter/failure_trace.hpp"
#include "converter/output_path.hpp"
#include "converter/streamed_sheet.hpp"
#include "xlsx/workbook.hpp"

namespace converter {

namespace {

constexpr const char* SHEET_NAME = "Daten-Export";

bool ends_with_csv(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string ending = path.substr(path.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".csv";
}

std::optional<std::string> convert(const std::string& input_file,
                                   const config::ConversionSettings& settings,
                                   const std::stop_token& stop) {
    if (!ends_with_csv(input_file)) {
        // The warning reaches the terminal too; it is the failed file's line there.
        config::log_warning("Keine CSV-Datei: " + input_file);
        return std::nullopt;
    }
    if (config::nothing_to_read_at(config::path_from_utf8(input_file))) {
        config::log_error("Datei nicht gefunden: " + input_file);
        config::notify_failure(input_file + ": Datei nicht gefunden");
        return std::nullopt;
    }
    const std::string output_file = output_path_for(input_file, settings);

    Step step = Step::Read;
    std::unique_ptr<xlsx::Workbook> writer;
    try {
        throw_if_stopped(stop);
        write_sheet_while_reading(writer, input_file, output_file, SHEET_NAME, settings, step,
                                  stop);
        throw_if_stopped(stop);
        finish_workbook(*writer, output_file, "Excel-Datei erstellt: ", settings, step);
        return output_file;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A failed conversion leaves the target as it was: the unfinished workbook is discarded
        // (its temporary files go with it) before anyone is told.
        writer.reset();
        report_failure({{"Konvertierung abgebrochen beim Schritt \"" +
                         std::string(step_name(step)) + "\": " + input_file},
                        "Fehler: " + failure_message(failure),
                        "Konvertierung angehalten: " + input_file,
                        input_file},
                       failure, stop);
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> run_conversion(const std::string& input_file,
                                          const config::Settings* config) {
    if (config != nullptr) {
        return run_conversion(input_file, config::conversion_settings(*config));
    }
    return run_conversion(input_file, config::conversion_settings(config::get_config()));
}

std::optional<std::string> run_conversion(const std::string& input_file,
                                          const config::ConversionSettings& settings,
                                          const std::stop_token& stop) {
    try {
        return convert(input_file, settings, stop);
    } catch (...) {
        // Only the checks before the read can get here (an allocation failure, a path the system
        // cannot represent); the promise is that no failure reaches the caller.
        std::vector<std::string> entry = {"Konvertierung nicht möglich: " + input_file};
        for (auto& line : failure_chain_lines(std::current_exception())) {
            entry.push_back(std::move(line));
        }
        config::log_entry_lines(config::LogLevel::Error, entry);
        config::notify_failure(input_file + ": " + failure_message(std::current_exception()));
        return std::nullopt;
    }
}

}  // namespace converter
