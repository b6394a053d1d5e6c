// Merging CSV files into one workbook with one styled sheet per input, in list order, named after
// the inputs (see sheet_names.hpp for how names Excel would refuse are mended).
//
// The merge works on a copy of the settings taken when it starts. Its progress callback is called
// on the calling thread with (n, total) once input n's sheet has been written and styled.
//
// Failure: the merge stops at the first failing step, logs and shows "Fehler bei Merge-Tabs: {e}",
// and returns nothing; the target then holds the sheets of the inputs finished before the failing
// one. When no sheet was finished the target is left as it was (no empty workbook replaces it).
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
// WARNING) after the workbook has been written, logged and revealed/opened as the settings say; nothing for an empty list (then nothing is opened, written or logged) or a failure.
std::optional<std::string> merge_to_tabs(const std::vector<std::string>& file_list,
                                         const std::string& output_file,
                                         const config::Settings& config,
                                         const ProgressCallback& progress_callback = {},
                                         const std::stop_token& stop = {});

// The same with the settings already read (as the dashboard holds them); `spread`, when given,
// receives the tables that went on over further sheets.
std::optional<std::string> merge_to_tabs(const std::vector<std::string>& file_list,
                                         const std::string& output_file,
                                         const config::ConversionSettings& settings,
                                         const ProgressCallback& progress_callback = {},
                                         const std::stop_token& stop = {},
                                         std::vector<SpreadTable>* spread = nullptr);

}  // namespace batch
