// The settings one conversion run uses, read once from the settings dictionary into typed values
// and handed down to the reader, the styler, the output path rules and post-processing. The
// dictionary stays the stored form (config.json and its repair rules); this is its reading.
// A value of an unexpected type reads as the key's default (see settings.hpp).
// Plain value; copy it freely between threads.
#pragma once

#include <optional>
#include <string>

#include "config/settings.hpp"

namespace config {

// The Excel table style a `custom_input` design uses when `custom_design` is absent.
inline constexpr std::string_view DEFAULT_CUSTOM_DESIGN = "TableStyleMedium 2";

struct ConversionSettings {
    // `design_id` as stored; a value that is not text reads as "" and so finds no design
    // (the catalogue then takes its first one).
    std::string design_id;
    // `custom_design`: the table style of the design `custom_input`, taken as typed.
    std::string custom_design{DEFAULT_CUSTOM_DESIGN};
    bool header_cleaning = true;
    bool freeze_top_row = true;
    bool filtering = true;
    // `detect_values`: numbers and dates become number and date cells (absent: true).
    bool detect_values = true;
    bool auto_open_explorer = true;
    bool auto_open_file = false;
    // "" writes each workbook beside its input.
    std::string output_directory;
    // From `delimiter_override` / `encoding_override`: nothing means found by trial.
    std::optional<char> delimiter;
    std::optional<std::string> encoding;
};

ConversionSettings conversion_settings(const Settings& settings);

}  // namespace config
