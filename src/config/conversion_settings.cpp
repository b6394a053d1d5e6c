#include "config/conversion_settings.hpp"

#include "config/reading_options.hpp"

namespace config {

ConversionSettings conversion_settings(const StoredSettings& stored) {
    ConversionSettings typed;
    typed.design_id = stored.design_id;
    typed.custom_design = stored.custom_design;
    typed.header_cleaning = stored.header_cleaning;
    typed.freeze_top_row = stored.freeze_top_row;
    typed.filtering = stored.filtering;
    typed.detect_values = stored.detect_values;
    typed.auto_open_explorer = stored.auto_open_explorer;
    typed.auto_open_file = stored.auto_open_file;
    typed.output_directory = stored.output_directory;
    typed.delimiter = delimiter_for_choice(stored.delimiter_override);
    typed.encoding = encoding_for_choice(stored.encoding_override);
    return typed;
}

ConversionSettings conversion_settings(const Settings& settings) {
    return conversion_settings(read_stored_settings(settings));
}

}  // namespace config
