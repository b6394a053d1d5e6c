#include "config/conversion_settings.hpp"

#include "config/reading_options.hpp"

namespace config {

ConversionSettings conversion_settings(const Settings& settings) {
    ConversionSettings typed;
    typed.design_id = setting_text(settings, "design_id", "");
    typed.custom_design = setting_text(settings, "custom_design", DEFAULT_CUSTOM_DESIGN);
    typed.header_cleaning = setting_bool(settings, "header_cleaning", true);
    typed.freeze_top_row = setting_bool(settings, "freeze_top_row", true);
    typed.filtering = setting_bool(settings, "filtering", true);
    typed.detect_values = setting_bool(settings, "detect_values", true);
    typed.auto_open_explorer = setting_bool(settings, "auto_open_explorer", true);
    typed.auto_open_file = setting_bool(settings, "auto_open_file", false);
    typed.output_directory = setting_text(settings, "output_directory", "");
    typed.delimiter =
        delimiter_for_choice(setting_text(settings, "delimiter_override", AUTOMATIC_CHOICE));
    typed.encoding =
        encoding_for_choice(setting_text(settings, "encoding_override", AUTOMATIC_CHOICE));
    return typed;
}

}  // namespace config
