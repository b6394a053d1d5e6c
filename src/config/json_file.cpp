/*
 * Reads, parses, formats and writes JSON files, with failures reported as JsonFileError. Reading
 * loads the whole file and hands it to parse_json_text, which applies the byte order mark rule and
 * the depth limit. Writing goes to a new temporary file beside the target, which is flushed,
 * closed, given the old permissions and only then put in the target's place; that order keeps the
 * old content whole until the last step.
 */
#include "config/json_file.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "config/paths.hpp"
#include "platform/files.hpp"
#include "platform/process_identity.hpp"

namespace config {

namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// Thrown out of the parser callback; a type of its own tells the depth limit apart from the
// parser's syntax errors.
struct DepthExceeded {};

std::string describe_errno(int error) {
    return std::generic_category().message(error);
}

std::string read_whole_file(const std::filesystem::path& path) {
    const auto name = path_to_utf8(path);
    // A folder, a pipe or a device would fail late, block or never end.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status)) {
        throw JsonFileError(fmt::format("{}: ist ein Ordner, keine Datei", name));
    }
    // When the status query itself fails, the open below is still tried, and its errno gives the
    // reason.
    if (!error && !std::filesystem::is_regular_file(status)) {
        throw JsonFileError(fmt::format("{}: ist keine gewöhnliche Datei", name));
    }
    std::FILE* file = platform::open_file(path, "rb");
    if (!file) {
        throw JsonFileError(fmt::format("{}: {}", name, describe_errno(errno)));
    }
    std::string content;
    char buffer[16384];
    std::size_t count;
    // A count of 0 means end of file or an error; ferror tells them apart after the loop.
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        content.append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    // Saved first, because fclose may change errno.
    const int read_errno = errno;
    std::fclose(file);
    if (failed) {
        throw JsonFileError(fmt::format("{}: {}", name, describe_errno(read_errno)));
    }
    return content;
}

}  // namespace

nlohmann::ordered_json parse_json_text(std::string_view text, ByteOrderMark bom,
                                       std::string_view source) {
    // The parser skips a leading BOM by itself, so refusing one has to happen here.
    if (text.starts_with(UTF8_BOM) && bom == ByteOrderMark::Refused) {
        throw JsonFileError(
            fmt::format("{}: beginnt mit einer Byte-Order-Mark (UTF-8 ohne BOM erwartet)", source));
    }
    if (text.starts_with(UTF8_BOM)) {
        text.remove_prefix(UTF8_BOM.size());
    }
    auto limit_depth = [](int depth, nlohmann::ordered_json::parse_event_t,
                          nlohmann::ordered_json&) {
        // Throwing from the callback stops the parse at once, so deeply nested input is not built
        // up any further.
        if (depth > MAX_JSON_DEPTH) {
            throw DepthExceeded{};
        }
        // True keeps the parsed value; false would drop it from the result.
        return true;
    };
    try {
        return nlohmann::ordered_json::parse(text.begin(), text.end(), limit_depth);
    } catch (const DepthExceeded&) {
        throw JsonFileError(
            fmt::format("{}: mehr als {} Ebenen verschachtelt", source, MAX_JSON_DEPTH));
    } catch (const nlohmann::ordered_json::exception& e) {
        throw JsonFileError(fmt::format("{}: {}", source, e.what()));
    }
}

nlohmann::ordered_json read_json_file(const std::filesystem::path& path, ByteOrderMark bom) {
    return parse_json_text(read_whole_file(path), bom, path_to_utf8(path));
}

std::string format_json_document(const nlohmann::ordered_json& value) {
    try {
        return value.dump(4, ' ', true);
    } catch (const nlohmann::ordered_json::exception& e) {
        throw JsonFileError(e.what());
    }
}

namespace {

// A link is written through, so the user's link (config.json kept elsewhere) stays a link.
std::filesystem::path final_target(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
        return path;
    }
    const auto resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved;
}

}  // namespace

void write_file_atomically(const std::filesystem::path& requested_path, std::string_view content) {
    // Shared by all threads: together with the process id it gives each write its own temporary
    // name.
    static std::atomic<unsigned> counter{0};
    // Messages name the path the caller asked for, not the resolved link target or the temporary
    // file.
    const auto name = path_to_utf8(requested_path);
    const auto path = final_target(requested_path);
    auto temporary = path;
    // Appended to the full file name, for example config.json.4711-0.tmp, so the file lies in the
    // target's folder and the replacement needs no copy across file systems.
    temporary += path_from_utf8(fmt::format(".{}-{}.tmp", platform::process_id(), counter++));

    std::FILE* file = platform::create_new_file(temporary);
    if (!file) {
        throw JsonFileError(fmt::format("{}: {}", name, describe_errno(errno)));
    }
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // After a short write the flush is skipped, but the file is closed below in either case.
    const bool flushed = written && platform::flush_to_disk(file);
    const int write_errno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed) {
        platform::remove_file(temporary);
        throw JsonFileError(fmt::format("{}: {}", name, describe_errno(write_errno)));
    }
    // The new file keeps the old one's permissions (a config.json made private stays private).
    std::error_code no_file;
    const auto old_status = std::filesystem::status(path, no_file);
    // On a first save there is no old file, and the new one keeps the permissions it was created
    // with.
    if (!no_file && std::filesystem::is_regular_file(old_status)) {
        std::error_code ignored;
        std::filesystem::permissions(temporary, old_status.permissions(),
                                     std::filesystem::perm_options::replace, ignored);
    }
    // The result holds a message only on failure; the temporary file is then removed and the
    // target's old content stays.
    if (const auto failure = platform::replace_file(temporary, path)) {
        platform::remove_file(temporary);
        throw JsonFileError(fmt::format("{}: {}", name, *failure));
    }
}

}  // namespace config
