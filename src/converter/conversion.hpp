// Converting one CSV file into one workbook beside it (or in `output_directory`), with the sheet
// "Daten-Export" styled as an Excel table, then revealed and/or opened as the settings say.
//
// Thread-safe: several conversions may run at once (a batch); each owns its table and writer and
// only reads the settings. A failure blocks the calling thread while its error box is shown.
#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "config/conversion_settings.hpp"
#include "config/settings.hpp"

namespace converter {

// Returns the output path, or nothing when the conversion did not happen. Never throws.
// config == nullptr loads the settings with get_config().
// A path not ending in ".csv" (any case) is logged at WARNING, a missing one at ERROR; from the
// read onwards a failure is logged with its full trace, shown with show_error("Fehler: {e}"),
// and the writer is closed once more so that what it holds is kept.
std::optional<std::string> run_conversion(const std::string& input_file,
                                          const config::Settings* config = nullptr);

// The same with the settings already read. A stop request ends the conversion quietly (one INFO
// line, no box); a workbook that was not yet written then never appears.
std::optional<std::string> run_conversion(const std::string& input_file,
                                          const config::ConversionSettings& settings,
                                          const std::stop_token& stop = {});

}  // namespace converter
