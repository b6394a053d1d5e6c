// The program's places: the base directory (the executable's folder, which holds config.json,
// Orvanta.log and custom_style.json) and the resource directory (its images).
// Paths travel through the program as UTF-8 text; convert with the helpers below at the point
// where a file is opened, so that non-ASCII folder names also work on Windows.
// Thread-safe; the base directory is decided on first use. Nothing here throws except on
// allocation failure.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace config {

// The folder of the running executable without a trailing separator; "." when the system cannot
// tell. Never the working directory.
std::string get_base_dir();

// The resource directory joined with relative_path. The build installs the images beside the
// executable, so the resource directory is the base directory.
std::string get_resource_path(const std::string& relative_path);

// Tests point the program's files at a folder of their own. May be called again to switch.
void set_base_dir_for_testing(const std::string& directory);

// UTF-8 text <-> native path, lossless on both systems.
std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);
// The last part of a UTF-8 path, the file's name, in UTF-8 ("umsatz.csv" of "/d/umsatz.csv").
std::string file_name_utf8(std::string_view path);

// True only when nothing at all is at path (a folder or a dangling link is something). An error
// other than "not found" (e.g. a folder without search permission) counts as something, so that
// callers report it instead of creating a file in its place.
bool nothing_exists_at(const std::filesystem::path& path);

// True when there is nothing to read at path: nothing at all, or a link whose target is missing
// (a dangling link). Other errors count as something, which its reader then reports.
bool nothing_to_read_at(const std::filesystem::path& path);

// path_from_utf8(get_base_dir()) / file_name.
std::filesystem::path base_dir_file(std::string_view file_name);

}  // namespace config
