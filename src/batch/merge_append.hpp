// Merging CSV files into one workbook whose single sheet "Merged Data" holds the rows of every
// input, in list order, under one header row. Inputs whose columns differ are lined up by column
// name (csv::stack_tables); a row gets empty cells in the columns its input lacks, and each such
// input is named in a WARNING. Lines that stood above an input's table stay above the merged
// table: one block per such input, in list order, headed by its file name (an INFO names them).
//
// The merge works on a copy of the settings taken when it starts. Its progress callback is called
// on the calling thread with (n, total) once input n has been read; the sheet is written after the
// last report. All tables are held in memory until the sheet is written.
//
// Failure: the merge stops at the first failing step, logs and shows "Fehler bei Merge-Append:
// {e}", and returns nothing. A failure while reading comes before the target is opened, so the
// target is not touched; a later one leaves whatever the writer held when it was closed.
//
// Stop: a stop request ends the merge between or inside its steps; the target is then left as it
// was (no partial workbook), temporary files are removed, and one INFO line says so.
//
// Thread-safety: runs entirely on the calling thread and starts no threads; blocks it while an
// error box is shown. Never throws.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "batch/progress.hpp"
#include "batch/spread_tables.hpp"
#include "config/conversion_settings.hpp"
#include "config/settings.hpp"

namespace batch {

// Returns the written path (output_file, completed by merge_target_file, which also gives its
// WARNING) after the workbook has been written, logged and revealed/opened as the settings say;
// nothing for an empty list (then nothing is opened, written or logged) or a failure.
std::optional<std::string> merge_append(const std::vector<std::string>& file_list,
                                        const std::string& output_file,
                                        const config::Settings& config,
                                        const ProgressCallback& progress_callback = {},
                                        const std::stop_token& stop = {});

// The same with the settings already read (as the dashboard holds them); `spread`, when given,
// receives the tables that went on over further sheets.
std::optional<std::string> merge_append(const std::vector<std::string>& file_list,
                                        const std::string& output_file,
                                        const config::ConversionSettings& settings,
                                        const ProgressCallback& progress_callback = {},
                                        const std::stop_token& stop = {},
                                        std::vector<SpreadTable>* spread = nullptr);

}  // namespace batch
