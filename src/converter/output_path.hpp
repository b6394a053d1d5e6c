// Where the workbook for a CSV file goes. Reads the file system (does a folder exist) but
// changes nothing; thread-safe.
#pragma once

#include <string>

#include "config/conversion_settings.hpp"

namespace converter {

// The output folder joined with the base name and ".xlsx".
// Folder: `output_directory` as written (a relative one stays relative) when it names an
// existing folder; else the folder of input_file made absolute and normalised (for the copy of
// standard input the folder around that one, the output folder it was made in).
// Base name: the input's file name without its last extension, where dots at the very start of
// the name never begin one (".csv" gives ".csv.xlsx").
std::string output_path_for(const std::string& input_file,
                            const config::ConversionSettings& settings);

// Logs a WARNING naming `output_directory` when it is set but names no existing folder (a typo,
// a file): the workbooks then go beside their inputs. Once per run of many conversions.
void warn_if_output_directory_unusable(const config::ConversionSettings& settings);

// The file name without its last extension, by the rule above.
std::string output_base_name(const std::string& file_name);

}  // namespace converter
