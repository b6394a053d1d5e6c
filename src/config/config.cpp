#include "config/config.hpp"

#include <fmt/format.h>

#include "config/json_file.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"

namespace config {

namespace {

std::filesystem::path config_path() {
    return base_dir_file("config.json");
}

// The loaded settings for the log: compact JSON keeps each value on the line, whatever it holds.
std::string describe_settings(const Settings& config) {
    return config.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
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
    log_info(fmt::format("Konfiguration geladen: {}", describe_settings(config)));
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
    static const Settings& defaults = *new Settings{
        {"design_id", "blue_prem"},
        {"custom_design", "TableStyleMedium 2"},
        {"language", "de"},
        {"appearance_mode", "System"},
        {"auto_open_explorer", true},
        {"header_cleaning", true},
        {"freeze_top_row", true},
        {"filtering", true},
        {"auto_open_file", false},
        {"output_directory", ""},
        {"integ_context", false},
        {"integ_desktop", false},
        {"integ_startmenu", false},
        {"delimiter_override", "Auto"},
        {"encoding_override", "Auto"},
    };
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
