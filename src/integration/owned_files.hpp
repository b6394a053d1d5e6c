// The files the integration writes into the user's folders, and only those: a file counts as the
// program's when it carries the generated marker; anything else at the same path (a user's own
// launcher, a link, a folder) is left alone. Writes are atomic: a temporary file in the same
// folder, flushed, given its mode, then renamed over the target.
// Stateless; failures are values holding the system's message with the path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace integration {

enum class Presence { Absent, Ours, Foreign };

Presence presence_of(const std::filesystem::path& path);

// Writes content to path with the given mode; the error message on failure (nothing is left
// behind then, and a previous file at path is unchanged).
std::optional<std::string> write_owned_file(const std::filesystem::path& path,
                                            std::string_view content, std::filesystem::perms mode);

// Removes the file at path; the error message on failure.
std::optional<std::string> remove_owned_file(const std::filesystem::path& path);

}  // namespace integration
