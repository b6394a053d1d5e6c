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

}  // namespace

bool passes_input_checks(const std::string& input_file) {
    return ends_with_csv(input_file) &&
           !config::nothing_to_read_at(config::path_from_utf8(input_file));
}

ConversionRun::ConversionRun(std::string input_file, const config::ConversionSettings& settings,
                             std::stop_token stop)
    : input_file_(std::move(input_file)), settings_(settings), stop_(std::move(stop)) {}

ConversionRun::~ConversionRun() = default;

bool ConversionRun::prepare() {
    try {
        return write_workbook();
    } catch (...) {
        report_unexpected_failure(std::current_exception());
        return false;
    }
}

bool ConversionRun::write_workbook() {
    if (!ends_with_csv(input_file_)) {
        // The warning reaches the terminal too; it is the failed file's line there.
        config::log_warning("Keine CSV-Datei: " + input_file_);
        failure_cause_ = "Keine CSV-Datei";
        return false;
    }
    if (config::nothing_to_read_at(config::path_from_utf8(input_file_))) {
        failure_cause_ = "Datei nicht gefunden";
        config::log_error(failure_cause_ + ": " + input_file_);
        config::notify_failure(input_file_ + ": " + failure_cause_);
        return false;
    }
    output_file_ = output_path_for(input_file_, settings_);
    try {
        throw_if_stopped(stop_);
        sheets_ = write_sheet_while_reading(writer_, input_file_, output_file_, SHEET_NAME,
                                            settings_, step_, stop_);
        throw_if_stopped(stop_);
        step_ = Step::Close;
        writer_->prepare_close();
        return true;
    } catch (...) {
        report_conversion_failure(std::current_exception());
        return false;
    }
}

xlsx::Workbook& ConversionRun::workbook() {
    return *writer_;
}

std::optional<std::string> ConversionRun::finish() {
    try {
        // A workbook not yet at its path never appears once the run is asked to stop.
        if (!writer_->is_closed())
            throw_if_stopped(stop_);
        finish_workbook(*writer_, output_file_, "Excel-Datei erstellt: ", settings_, step_);
        return output_file_;
    } catch (...) {
        report_conversion_failure(std::current_exception());
        return std::nullopt;
    }
}

void ConversionRun::report_conversion_failure(const std::exception_ptr& failure) {
    // A failed conversion leaves the target as it was: the unfinished workbook is discarded
    // (its temporary files go with it) before anyone is told.
    writer_.reset();
    failure_cause_ = report_failure({{"Konvertierung abgebrochen beim Schritt \"" +
                                      std::string(step_name(step_)) + "\": " + input_file_},
                                     "Fehler: " + failure_message(failure),
                                     "Konvertierung angehalten: " + input_file_,
                                     input_file_,
                                     settings_.show_error_box},
                                    failure, stop_);
}

void ConversionRun::report_unexpected_failure(const std::exception_ptr& failure) {
    // Only the checks before the read can get here (an allocation failure, a path the system
    // cannot represent); the promise is that no failure reaches the caller.
    writer_.reset();
    std::vector<std::string> entry = {"Konvertierung nicht möglich: " + input_file_};
    for (auto& line : failure_chain_lines(failure)) {
        entry.push_back(std::move(line));
    }
    config::log_entry_lines(config::LogLevel::Error, entry);
    failure_cause_ = failure_message(failure);
    config::notify_failure(input_file_ + ": " + failure_cause_);
}

namespace {

std::optional<std::string> run_and_count(const std::string& input_file,
                                         const config::ConversionSettings& settings,
                                         const std::stop_token& stop, size_t* sheets) {
    ConversionRun run(input_file, settings, stop);
    if (!run.prepare())
        return std::nullopt;
    std::optional<std::string> output = run.finish();
    if (output && sheets != nullptr)
        *sheets = run.sheet_count();
    return output;
}

config::ConversionSettings settings_from(const config::Settings* config) {
    return config::conversion_settings(config != nullptr ? *config : config::get_config());
}

}  // namespace

std::optional<std::string> run_conversion(const std::string& input_file,
                                          const config::Settings* config) {
    return run_and_count(input_file, settings_from(config), {}, nullptr);
}

std::optional<std::string> run_conversion(const std::string& input_file,
                                          const config::Settings* config, size_t& sheets) {
    return run_and_count(input_file, settings_from(config), {}, &sheets);
}

std::optional<std::string> run_conversion(const std::string& input_file,
                                          const config::ConversionSettings& settings,
                                          const std::stop_token& stop) {
    return run_and_count(input_file, settings, stop, nullptr);
}

std::optional<std::string> run_conversion(const std::string& input_file,
                                          const config::ConversionSettings& settings,
                                          size_t& sheets) {
    return run_and_count(input_file, settings, {}, &sheets);
}

}  // namespace converter
