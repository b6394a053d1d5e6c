/*
 * Moves a config.json that does not hold a JSON object out of the way before it gets overwritten.
 * A missing file, or a path that is no regular file, leaves nothing to keep.
 */
#include "config/invalid_config.hpp"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "config/json_file.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"

namespace config {

bool preserve_invalid_config() {
    const auto path = base_dir_file("config.json");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    try {
        // A file such as [1, 2] parses but is no object, so it falls through to the rename like
        // broken text.
        if (read_json_file(path, ByteOrderMark::Accepted).is_object()) {
            return false;
        }
    } catch (const JsonFileError&) {
        // Not readable as JSON: the user's text is kept below.
    }
    const auto kept = base_dir_file("config.json.invalid");
    std::filesystem::rename(path, kept, error);
    if (error) {
        throw JsonFileError(fmt::format("{}: konnte nicht als {} gesichert werden: {}",
                                        path_to_utf8(path), path_to_utf8(kept), error.message()));
    }
    log_warning(fmt::format("Ungültige Konfiguration aufbewahrt als: {}", path_to_utf8(kept)));
    return true;
}

}  // namespace config
