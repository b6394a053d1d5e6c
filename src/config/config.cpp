#include "config/config.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "config/json_file.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "config/stored_settings.hpp"

namespace config {

namespace {

std::filesystem::path config_path() {
    return base_dir_file("config.json");
}

// The loaded settings in the log stay readable: a file grown huge (a pasted value, a broken
// tool) would otherwise copy itself into the log at every start.
constexpr std::size_t MAX_LOGGED_SETTINGS_BYTES = 4096;

// The loaded settings for the log: compact JSON keeps each value on the line, whatever it holds;
// past the limit the text is cut (never inside a character) and the file's size given. Long
// texts are cut before they are written out, so a huge value costs no huge copy.
std::string describe_settings(const Settings& config, const std::filesystem::path& path) {
    Settings shown = Settings::object();
    for (const auto& [key, value] : config.items()) {
        if (value.is_string() &&
            value.get_ref<const std::string&>().size() > MAX_LOGGED_SETTINGS_BYTES) {
            shown[key] = value.get_ref<const std::string&>().substr(0, MAX_LOGGED_SETTINGS_BYTES);
        } else {
            shown[key] = value;
        }
    }
    std::string text = shown.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (text.size() <= MAX_LOGGED_SETTINGS_BYTES && shown == config) {
        return text;
    }
    std::size_t cut = std::min(text.size(), MAX_LOGGED_SETTINGS_BYTES);
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    text.resize(cut);
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return text + fmt::format(" ... (gekürzt, die Datei hat {} Bytes)",
                              error ? std::string("?") : std::to_string(size));
}

Settings create_default_file(const std::filesystem::path& path) {
    try {
        write_file_atomically(path, format_json_document(DEFAULT_CONFIG()));
        log_info("Standard-Konfiguration erstellt.");
    } catch (const std::exception& e) {
        log_error(fmt::format("Konnte Standard-Konfig nicht erstellen: {}", e.what()));
    }
    return DEFAULT_CONFIG();
}

// Steps that may fail; a failure leaves the file as it was.
Settings load_and_repair(const std::filesystem::path& path, bool& changed) {
    Settings config = read_json_file(path, ByteOrderMark::Accepted);
    if (!config.is_object()) {
        throw JsonFileError(fmt::format("{}: enthält kein JSON-Objekt, sondern {}",
                                        path_to_utf8(path), config.type_name()));
    }
    for (auto key : OBSOLETE_KEYS) {
        changed |= config.erase(std::string(key)) > 0;
    }
    log_info(fmt::format("Konfiguration geladen: {}", describe_settings(config, path)));
    for (const auto& [key, value] : DEFAULT_CONFIG().items()) {
        if (!config.contains(key)) {
            config[key] = value;
            changed = true;
        }
    }
    return config;
}

}  // namespace

const Settings& DEFAULT_CONFIG() {
    // Never destroyed: a run still working while the process ends may read it.
    static const Settings& defaults = *new Settings(default_settings_dictionary());
    return defaults;
}

Settings get_config() {
    const auto path = config_path();
    log_info(fmt::format("Suche Konfig unter: {}", path_to_utf8(path)));
    if (nothing_exists_at(path)) {
        return create_default_file(path);
    }
    Settings config;
    bool changed = false;
    try {
        config = load_and_repair(path, changed);
    } catch (const std::exception& e) {
        log_error(fmt::format("Fehler beim Laden der Konfiguration: {}", e.what()));
        return DEFAULT_CONFIG();
    }
    if (changed) {
        try {
            write_file_atomically(path, format_json_document(config));
            log_info("Konfiguration synchronisiert.");
        } catch (const std::exception&) {
            // The repaired settings still serve this run; the next start tries again.
        }
    }
    return config;
}

void save_config(const Settings& config) {
    write_file_atomically(config_path(), format_json_document(config));
}

}  // namespace config
