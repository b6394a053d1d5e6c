/*
 * Tells the program's own generated files from the user's by the marker in their text, and writes
 * or removes a file as a whole. Writing and removing do not look at the marker themselves, so a
 * caller has to ask presence_of first and leave Foreign files alone. Failures come back as text
 * that starts with the path; nothing means success.
 */
#include "integration/owned_files.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "config/paths.hpp"
#include "integration/desktop_entries.hpp"
#include "platform/files.hpp"
#include "platform/process_identity.hpp"

namespace integration {

namespace fs = std::filesystem;

namespace {

// Generated files are a few hundred bytes; a big file of that name is the user's anyway.
constexpr size_t MARKER_SEARCH_LIMIT = 64 * 1024;

std::string failure(const fs::path& path, const std::string& message) {
    return fmt::format("{}: {}", config::path_to_utf8(path), message);
}

std::string errno_text(int error) {
    return std::generic_category().message(error);
}

}  // namespace

Presence presence_of(const fs::path& path) {
    std::error_code error;
    // The link itself is examined, not its target, so a symlink counts as Foreign even when it
    // leads to a marked file.
    const auto status = fs::symlink_status(path, error);
    if (error || status.type() == fs::file_type::not_found) {
        // A path that cannot be examined, for example for lack of permission, counts as Foreign
        // rather than Absent, so it is not overwritten.
        return error && error != std::errc::no_such_file_or_directory ? Presence::Foreign
                                                                      : Presence::Absent;
    }
    if (status.type() != fs::file_type::regular) {
        return Presence::Foreign;  // the program writes plain files only
    }
    std::FILE* file = platform::open_file(path, "rb");
    if (!file) {
        return Presence::Foreign;
    }
    std::string content(MARKER_SEARCH_LIMIT, '\0');
    // Shrinks the text to what was read: a 300-byte file leaves 300 characters, while a marker
    // beyond the first 65536 bytes goes unseen.
    content.resize(std::fread(content.data(), 1, content.size(), file));
    std::fclose(file);
    return carries_marker(content) ? Presence::Ours : Presence::Foreign;
}

std::optional<std::string> write_owned_file(const fs::path& path, std::string_view content,
                                            fs::perms mode) {
    // With the process id this gives each call its own temporary name, such as .orvanta-4711-0.tmp
    // and then .orvanta-4711-1.tmp.
    static std::atomic<unsigned> counter{0};
    // A dot name: file managers and menus skip hidden files, so the half-written file never shows.
    fs::path temporary =
        path.parent_path() / config::path_from_utf8(fmt::format(".orvanta-{}-{}.tmp",
                                                                platform::process_id(), counter++));
    std::FILE* file = platform::create_new_file(temporary);
    if (!file) {
        return failure(path, errno_text(errno));
    }
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    const bool flushed = written && platform::flush_to_disk(file);
    const int write_errno = errno;
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (!written || !flushed || !closed) {
        fs::remove(temporary, error);
        return failure(path, errno_text(write_errno));
    }
    // The mode is set before the rename, so the file appears under its final name complete and
    // with its permissions. The temporary file shares the target's folder because a rename cannot
    // cross file systems.
    fs::permissions(temporary, mode, error);
    if (!error) {
        fs::rename(temporary, path, error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure(path, error.message());
    }
    return std::nullopt;
}

std::optional<std::string> remove_owned_file(const fs::path& path) {
    std::error_code error;
    // Removing a file that is already gone sets no error, so it counts as success.
    fs::remove(path, error);
    if (error) {
        return failure(path, error.message());
    }
    return std::nullopt;
}

}  // namespace integration
