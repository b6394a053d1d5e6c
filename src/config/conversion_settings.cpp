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
    const DelimiterChoice delimiter = read_delimiter_choice(stored.delimiter_override);
    typed.delimiter = delimiter.delimiter;
    if (delimiter.unknown) {
        warn_once_about_unknown_choice("delimiter_override", stored.delimiter_override,
                                       "das Trennzeichen wird erkannt");
    }
    const EncodingChoice encoding = read_encoding_choice(stored.encoding_override);
    typed.encoding = encoding.encoding;
    if (encoding.unknown) {
        warn_once_about_unknown_choice("encoding_override", stored.encoding_override,
                                       "die Kodierung wird durch Versuche bestimmt");
    }
    return typed;
}

ConversionSettings conversion_settings(const Settings& settings) {
    ConversionSettings typed = conversion_settings(read_stored_settings(settings));
    typed.standard_input_copy = setting_text(settings, STANDARD_INPUT_COPY_KEY, "");
    return typed;
}

}  // namespace config
