#include "config/conversion_settings.hpp"

#include <mutex>
#include <set>
#include <string_view>

#include <fmt/format.h>

#include "config/log.hpp"
#include "config/reading_options.hpp"

namespace config {

namespace {

// The settings are read for every run and every preview; the user hears about a value once.
void warn_once_about_unknown_choice(std::string_view key, const std::string& value,
                                    std::string_view fallback) {
    static auto& warned_mutex = *new std::mutex;
    static auto& warned = *new std::set<std::string>;
    {
        std::lock_guard lock(warned_mutex);
        if (!warned.insert(std::string(key) + '\n' + value).second) {
            return;
        }
    }
    log_warning(fmt::format("Unbekannter Wert für {}, {}: {}", key, fallback, value));
}

}  // namespace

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
    const std::string delimiter_value =
        setting_text(settings, "delimiter_override", AUTOMATIC_CHOICE);
    const DelimiterChoice delimiter = read_delimiter_choice(delimiter_value);
    typed.delimiter = delimiter.delimiter;
    if (delimiter.unknown) {
        warn_once_about_unknown_choice("delimiter_override", delimiter_value,
                                       "das Trennzeichen wird erkannt");
    }
    const std::string encoding_value =
        setting_text(settings, "encoding_override", AUTOMATIC_CHOICE);
    const EncodingChoice encoding = read_encoding_choice(encoding_value);
    typed.encoding = encoding.encoding;
    if (encoding.unknown) {
        warn_once_about_unknown_choice("encoding_override", encoding_value,
                                       "die Kodierung wird durch Versuche bestimmt");
    }
    return typed;
}

}  // namespace config
