// Files opened by native path (UTF-16 on Windows, so every name the file system holds is
// reachable whatever the code page), created exclusively, flushed to the disk. The C stdio
// FILE is the common currency, so callers keep their reading and writing code.
//
// Thread-safe; failures are values, with errno set as the C library sets it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// std::fopen with a native path; mode as for fopen ("rb", "ab", ...). nullptr on failure.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// Creates the file for reading and writing in binary mode, only when nothing is at path yet
// (errno EEXIST otherwise). Child processes do not inherit it. nullptr on failure.
std::FILE* create_new_file(const std::filesystem::path& path);

// Flushes the stream and asks the system to put the file's data on the disk.
bool flush_to_disk(std::FILE* file);

// Moves to an absolute byte offset; works past 2 GiB on both systems.
bool seek_to(std::FILE* file, uint64_t offset);

// Renames from over to in one step, replacing a file already at to: a reader opens either the old
// file or the new one. Windows refuses the move for a moment while another thread or process has
// to open or is itself replacing it; such refusals are retried for about two seconds. Returns the
// system's description of the failure, or nothing once to holds the new file.
[[nodiscard]] std::optional<std::string> replace_file(const std::filesystem::path& from,
                                                      const std::filesystem::path& to);

// Removes the file at path; false when it could not be removed (a missing file counts as removed).
bool remove_file(const std::filesystem::path& path);

// Whether this process may write to the existing file at path (a read-only file gives false).
bool is_writable(const std::filesystem::path& path);

// The key under which the file system compares names: Windows ignores letter case, so the path
// is upper-cased there (as NTFS compares); on Linux it is returned unchanged.
std::filesystem::path file_system_name_key(const std::filesystem::path& path);

}  // namespace platform
