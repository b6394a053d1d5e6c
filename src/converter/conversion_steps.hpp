// The steps every conversion road shares, the single conversion's and both merges': reading and
// cleaning an input, writing a styled sheet, finishing the workbook, and the failure road.
// The caller keeps a Step up to date so that a failure's log entry says where the run broke.
//
// Thread-safe as far as the log and the error box are; the steps touch only their arguments.
#pragma once

#include <exception>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "config/conversion_settings.hpp"
#include "converter/sheet_series.hpp"
#include "converter/value_typing.hpp"
#include "csv/table.hpp"
#include "xlsx/workbook.hpp"

namespace converter {

// Where a run is; its name appears in the log entry of a failure.
enum class Step { Read, CreateWriter, WriteTable, Style, Close, Combine, Finish };

std::string_view step_name(Step step);

// Thrown between steps when the run's stop token asks it to stop.
class RunStopped : public std::runtime_error {
  public:
    RunStopped() : std::runtime_error("Lauf auf Wunsch angehalten") {}
};

void throw_if_stopped(const std::stop_token& stop);

// Reads the input with the settings' encoding and delimiter (or by trial) and cleans its column
// names when `header_cleaning` is on.
csv::Table read_and_clean(const std::string& input, const config::ConversionSettings& settings,
                          const std::stop_token& stop = {});

// Writes the table into a new sheet of that name, its values typed by `typing`, and styles it as
// an Excel table; a table longer than a sheet goes on over further sheets named by `naming` (see
// sheet_series.hpp), each written by the same column rules, with a WARNING naming `source`.
// `source` also names the file in the warnings about cut cells and renamed table columns. Sets
// `step` as it goes. Returns the number of sheets written.
size_t write_styled_sheet(xlsx::Workbook& writer, const SheetNaming& naming,
                          const csv::Table& table, const TableTyping& typing,
                          const config::ConversionSettings& settings, const std::string& source,
                          Step& step, const std::stop_token& stop = {});
// The same with further sheets named "{sheet_name} (2)", "{sheet_name} (3)" ...
size_t write_styled_sheet(xlsx::Workbook& writer, const std::string& sheet_name,
                          const csv::Table& table, const TableTyping& typing,
                          const config::ConversionSettings& settings, const std::string& source,
                          Step& step, const std::stop_token& stop = {});

// Closes the writer (the workbook appears at its path), logs "{done_message}{output_file}" and
// reveals or opens the workbook as the settings say. Sets `step` as it goes.
void finish_workbook(xlsx::Workbook& writer, const std::string& output_file,
                     std::string_view done_message, const config::ConversionSettings& settings,
                     Step& step);

// What the failure road says about one failure.
struct FailureReport {
    std::vector<std::string> entry_head;  // first lines of the ERROR entry; the chain follows
    std::string box_message;              // the error box's text
    std::string stopped_line;             // the INFO line of a run stopped on request
    std::string subject;                  // the file (or merge place) the terminal line names
    bool show_box = true;                 // false: the ERROR line only, the caller tells the user
};

// The failure road: one ERROR entry of the head lines followed by the failure's chain of causes,
// then the error box with the box message, and the terminal's line "{subject}: {cause}"
// (config::notify_failure). A failure caused by a stop request is logged as one INFO line and
// shows no box. Returns the cause as the terminal's line gives it, empty after a stop. Never
// throws.
std::string report_failure(const FailureReport& report, const std::exception_ptr& failure,
                           const std::stop_token& stop);

// Whether the failure is the run's own stop.
bool stopped_on_request(const std::exception_ptr& failure, const std::stop_token& stop);

}  // namespace converter
