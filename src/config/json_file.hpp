// Reading and writing the program's small JSON files (config.json, custom_style.json).
// Every failure is thrown as JsonFileError whose message names the file and the problem.
// Stateless and thread-safe; concurrent writers of the same path each leave a whole file.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace config {

class JsonFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class ByteOrderMark { Accepted, Refused };

// Parses a whole file as one JSON value (UTF-8; invalid byte sequences are refused). Nesting is
// limited so that a hostile file cannot exhaust the stack.
nlohmann::ordered_json read_json_file(const std::filesystem::path& path, ByteOrderMark bom);

// Parses text as above; `source` names it in error messages.
nlohmann::ordered_json parse_json_text(std::string_view text, ByteOrderMark bom,
                                       std::string_view source);

// The text Python's json.dump(value, indent=4) writes: 4-space indent, ", " / ": " separators,
// every non-ASCII character as a lower-case \u escape (surrogate pairs beyond U+FFFF), no final
// line break. Throws JsonFileError for strings that are not valid UTF-8.
std::string format_json_document(const nlohmann::ordered_json& value);

// Replaces the file at path with content: written to a temporary file in the same folder, flushed
// to disk and renamed over the target, so the target is never left half-written. A link at path
// is written through (the link stays, the file it names is replaced), and the new file keeps the
// old one's permissions.
void write_file_atomically(const std::filesystem::path& path, std::string_view content);

// Nesting deeper than this is refused.
inline constexpr int MAX_JSON_DEPTH = 256;

}  // namespace config
