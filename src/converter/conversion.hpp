// Converting one CSV file into one workbook beside it (or in `output_directory`), with the sheet
// "Daten-Export" styled as an Excel table, then revealed and/or opened as the settings say.
//
// Thread-safe: several conversions may run at once (a batch); each owns its table and writer and
// only reads the settings. A failure blocks the calling thread while its error box is shown.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "config/conversion_settings.hpp"
#include "config/settings.hpp"
#include "converter/conversion_steps.hpp"
#include "xlsx/workbook.hpp"

namespace converter {

// Whether a conversion of input_file gets past its input checks to the read: the path ends in
// ".csv" (any case) and something is there.
bool passes_input_checks(const std::string& input_file);

// Returns the output path, or nothing when the conversion did not happen. Never throws.
// config == nullptr loads the settings with get_config().
// A path not ending in ".csv" (any case) is logged at WARNING, a missing one at ERROR; from the
// read onwards a failure is logged with its full trace, shown with show_error("Fehler: {e}"),
// and the writer is closed once more so that what it holds is kept.
std::optional<std::string> run_conversion(const std::string& input_file,
                                          const config::Settings* config = nullptr);
// The same, telling the caller how many sheets the table took (more than one for a table longer
// than a sheet; left alone when the conversion did not happen).
std::optional<std::string> run_conversion(const std::string& input_file,
                                          const config::Settings* config, size_t& sheets);

// The same with the settings already read. A stop request ends the conversion quietly (one INFO
// line, no box); a workbook that was not yet written then never appears.
std::optional<std::string> run_conversion(const std::string& input_file,
                                          const config::ConversionSettings& settings,
                                          const std::stop_token& stop = {});
std::optional<std::string> run_conversion(const std::string& input_file,
                                          const config::ConversionSettings& settings,
                                          size_t& sheets);

// One conversion in two halves, for callers that close many workbooks together (a batch; see
// xlsx::Workbook::close_together): prepare() reads the input and writes the whole workbook, not
// yet at its path; finish() closes it (unless it was closed together with others meanwhile),
// logs it and reveals or opens it as the settings say. Neither throws; a failure is reported as
// by run_conversion. Between them, workbook() may be closed together with others. The settings
// must outlive the run.
class ConversionRun {
  public:
    ConversionRun(std::string input_file, const config::ConversionSettings& settings,
                  std::stop_token stop = {});
    ~ConversionRun();
    ConversionRun(const ConversionRun&) = delete;
    ConversionRun& operator=(const ConversionRun&) = delete;

    // False when there is nothing to finish: not a CSV file, no file, or a failure on the way.
    bool prepare();
    xlsx::Workbook& workbook();  // only after prepare() returned true
    // The output path, or nothing when the workbook could not be written.
    std::optional<std::string> finish();
    // The sheets the table took, once prepare() returned true.
    size_t sheet_count() const { return sheets_; }
    // Why the run made no workbook, as the terminal's line about it says (without the file's
    // name); empty while it has not failed and after a stop request.
    const std::string& failure_cause() const { return failure_cause_; }

  private:
    bool write_workbook();
    void report_conversion_failure(const std::exception_ptr& failure);
    void report_unexpected_failure(const std::exception_ptr& failure);

    std::string input_file_;
    const config::ConversionSettings& settings_;
    std::stop_token stop_;
    std::string output_file_;
    Step step_ = Step::Read;
    size_t sheets_ = 0;
    std::unique_ptr<xlsx::Workbook> writer_;
    std::string failure_cause_;
};

}  // namespace converter
