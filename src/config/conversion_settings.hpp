// The settings one conversion run uses, read once from the settings dictionary into typed values
// and handed down to the reader, the styler, the output path rules and post-processing. The
// dictionary stays the stored form (config.json and its repair rules); this is its reading.
// A value of an unexpected type reads as the key's default (see settings.hpp).
// Plain value; copy it freely between threads.
#pragma once

#include <optional>
#include <string>

#include "config/settings.hpp"
#include "config/stored_settings.hpp"

namespace config {

struct ConversionSettings {
    // `design_id` as stored; a value that is not text reads as "" and so finds no design
    // (the catalogue then takes its first one).
    std::string design_id;
    // `custom_design`: the table style of the design `custom_input`, taken as typed.
    std::string custom_design = StoredSettings{}.custom_design;
    bool header_cleaning = StoredSettings{}.header_cleaning;
    bool freeze_top_row = StoredSettings{}.freeze_top_row;
    bool filtering = StoredSettings{}.filtering;
    // `detect_values`: numbers and dates become number and date cells.
    bool detect_values = StoredSettings{}.detect_values;
    bool auto_open_explorer = StoredSettings{}.auto_open_explorer;
    bool auto_open_file = StoredSettings{}.auto_open_file;
    // "" writes each workbook beside its input.
    std::string output_directory;
    // From `delimiter_override` / `encoding_override`: nothing means found by trial.
    std::optional<char> delimiter;
    std::optional<std::string> encoding;
    // Not stored: the temporary copy of standard input (`-` on the command line), a file
    // stdin.csv in a private folder of the output folder; its workbook goes into the output
    // folder itself. From the run settings' key STANDARD_INPUT_COPY_KEY.
    std::string standard_input_copy;
    // Not stored: whether a failed conversion shows its error box (a dashboard batch lists its
    // failed files in one box at the end instead; the log's lines stay the same).
    bool show_error_box = true;
};

inline constexpr const char* STANDARD_INPUT_COPY_KEY = "_standard_input_copy";

ConversionSettings conversion_settings(const StoredSettings& stored);
ConversionSettings conversion_settings(const Settings& settings);

}  // namespace config
