// What happens to a new workbook after it was written: revealed in the file manager
// (`auto_open_explorer`, default true) and/or opened with its associated program
// (`auto_open_file`, default false), the reveal first.
//
// Thread-safe; runs on the caller's thread and blocks it for the file manager's starter and for
// the half-second pause before opening. Never throws.
#pragma once

#include <string>

#include "config/conversion_settings.hpp"

namespace converter {

// The reveal gets the path made absolute and normalised; the opening gets output_file as given.
// A failed reveal is silent; a failed opening logs "Konnte Datei nicht öffnen: {e}" at ERROR.
void post_process_output(const std::string& output_file,
                         const config::ConversionSettings& settings);

}  // namespace converter
