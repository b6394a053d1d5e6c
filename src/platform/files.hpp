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
#include <system_error>

namespace platform {

// std::fopen with a native path; mode as for fopen ("rb", "ab", ...). nullptr on failure.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// A file the program keeps appending to (its log): opened only when what is at path is a regular
// file or nothing (then created). A link is not followed and a pipe or device is not waited for:
// such an entry is refused (file == nullptr, refused == true) and left as it is. Other failures
// (an unwritable folder) give file == nullptr, refused == false. Not inherited by children.
struct AppendedFile {
    std::FILE* file = nullptr;
    bool refused = false;
};
AppendedFile open_regular_file_for_appending(const std::filesystem::path& path);

// Creates the file for reading and writing in binary mode, only when nothing is at path yet
// (errno EEXIST otherwise). Child processes do not inherit it. nullptr on failure.
std::FILE* create_new_file(const std::filesystem::path& path);

// Flushes the stream and asks the system to put the file's data on the disk.
bool flush_to_disk(std::FILE* file);

// Flushes the stream and has the system start putting the file's data on the disk without
// waiting for it, so that a later flush_to_disk has less left to wait for. False only when the
// stream could not be flushed.
bool start_writing_to_disk(std::FILE* file);

// Puts everything written to the file system that holds `file` on the disk at once: for many
// files just written, one request instead of one per file. True only when that worked and no
// write to that file system failed since `file` was opened; on false the caller syncs its files
// one by one (flush_to_disk), which tells which file a failure concerns; so also on a file
// system that might not pass the request on (in user space, over the network). The stream is
// flushed by the caller. Windows has no such request: always false there.
bool sync_file_system(std::FILE* file);

// Like replace_file, but a file already at `to` is kept: the move then fails with
// std::errc::file_exists, and there is no moment in which a check and the move could disagree.
std::error_code move_file_if_absent(const std::filesystem::path& from,
                                    const std::filesystem::path& to);

// Asks the system to put the folder's entries (a file just renamed into it) on the disk. A file
// system that cannot sync folders counts as success.
bool sync_folder(const std::filesystem::path& folder);

// Removes the name of a file this process keeps open, where the system allows it (Linux): the
// data stays reachable through the open handle and vanishes with it, even when the process is
// killed. Returns false where the file keeps its name (Windows); the caller removes it later.
bool remove_name_while_open(const std::filesystem::path& path);

// A process that writes past a file-size limit (ulimit -f) is killed by SIGXFSZ unless the signal
// is ignored; ignored, the write fails with EFBIG and takes the failure road like a full disk.
// Nothing to do on Windows. Called once at start-up.
void let_file_size_limit_fail_writes();

// Appends `length` bytes of `from`, starting at `offset`, to `to` inside the system (no trip
// through this process's memory), both streams flushed by the caller. Returns 0 once copied,
// ENOTSUP where the system cannot (the caller then copies through memory; nothing was written),
// or the error that stopped the copy.
int append_file_part(std::FILE* from, uint64_t offset, std::FILE* to, uint64_t length);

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

// The file-dialog pattern that matches every file: "*.*" on Windows, "*" where names need not
// hold a dot (a "*.*" filter would hide "README" or "export" on Linux).
const char* all_files_pattern();

}  // namespace platform
