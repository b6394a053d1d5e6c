// Binary files of the writer: the temporary package file and the spill for compressed sheet data.
// Every failure throws xlsx::Error naming the file and the operating system's message.
//
// Thread-safety: a File or Spill is used by one thread at a time (the spill passes from the
// compressor thread to the closing thread with a join in between).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "xlsx/error.hpp"

namespace xlsx::detail {

class File {
  public:
    // Creates a new file in the folder of `target` (".orvanta-<random><suffix>": short, so a
    // target whose name is near the system's limit still gets one); never opens an existing file.
    static File create_beside(const std::filesystem::path& target, std::string_view suffix);

    File() = default;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    ~File();  // closes quietly; does not remove the file

    bool is_open() const { return handle_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    // Where the next write goes: the end of what was written.
    uint64_t size() const { return written_; }

    void write(const void* data, std::size_t length);
    // Moves the end forward to `offset`, leaving a gap to be filled by write_at.
    void skip_to(uint64_t offset);
    // Writes `length` bytes at `offset`, inside what was written or skipped; the end stays.
    void write_at(uint64_t offset, const void* data, std::size_t length);
    // Has the system start putting what was written on the disk, without waiting for it.
    void start_writing_to_disk();
    // Puts everything written to this file's file system on the disk (platform::sync_file_system);
    // false when the caller must sync its files one by one instead.
    bool sync_file_system();
    // Copies `length` bytes starting at `offset` of this file to `destination`.
    void copy_to(File& destination, uint64_t offset, uint64_t length);
    // Flushes (and with sync_to_disk asks the system to put the data on the disk) and closes;
    // throws when the data could not be written.
    void close(bool sync_to_disk = false);
    void close_and_remove() noexcept;
    // Drops the file's name while it stays open (where the system allows it), so that it
    // vanishes with the handle even when the process is killed.
    void remove_name() noexcept;

  private:
    // Kind::CannotWrite or Kind::CannotRead, naming this file and the system's words.
    [[noreturn]] void fail(Error::Kind kind, int error_number) const;
    std::FILE* handle_ = nullptr;
    std::filesystem::path path_;
    bool named_ = true;  // false once the name is gone
    uint64_t written_ = 0;
};

// Compressed sheet data waiting for the package. It stays in memory up to `memory_limit` bytes and
// moves to a temporary file beside the target (".spill") only past that, so a small workbook
// never creates, writes and removes a file for it while a big one holds at most the limit. On
// Linux the spill file loses its name as soon as it is created: nothing is left of it whatever
// happens to the process.
//
// Given the package (write_into), it moves into the package instead, behind a gap left for the
// entry's header: a workbook of one big sheet then finds the sheet's data where it belongs and
// writes it once (see WorkbookState::write_package).
class Spill {
  public:
    Spill() = default;
    Spill(std::filesystem::path target, std::size_t memory_limit)
        : target_(std::move(target)), memory_limit_(memory_limit) {}

    uint64_t size() const {
        if (in_package_)
            return package_->size() - package_start_;
        return file_.is_open() ? file_.size() : memory_.size();
    }
    bool is_on_disk() const { return in_package_ || file_.is_open(); }
    // Past the memory limit, the data goes to `package` from `start` on. Only before anything
    // went to the disk; `package` must outlive the spill's use of it.
    void write_into(File& package, uint64_t start);
    bool is_in_package() const { return in_package_; }
    uint64_t package_start() const { return package_start_; }
    void write(const void* data, std::size_t length);
    // Copies `length` bytes starting at `offset` to `destination` (not the package it is in).
    void copy_to(File& destination, uint64_t offset, uint64_t length);
    void close_and_remove() noexcept;

  private:
    // Written to the disk in steps of this size as the data grows, so that the final sync of the
    // package has little left to wait for.
    static constexpr uint64_t WRITE_BACK_STEP = 8 << 20;
    std::filesystem::path target_;
    std::size_t memory_limit_ = 0;
    std::string memory_;
    File file_;
    File* package_ = nullptr;
    uint64_t package_start_ = 0;
    bool in_package_ = false;
    uint64_t written_back_ = 0;
};

// The requests that put a finished package on the disk: one file's data, all that was written to
// a file system at once, a folder's entries after a rename. Tests put counting stand-ins here;
// they are swapped only while no workbook is being closed.
struct DiskSyncRequests {
    bool (*one_file)(std::FILE* file);
    bool (*file_system)(std::FILE* file);
    bool (*folder)(const std::filesystem::path& folder);
};
DiskSyncRequests& disk_sync_requests();

// The operating system's message for an error number.
std::string system_message(int error_number);

// "the quoted path", as messages show it.
std::string quoted(const std::filesystem::path& path);

}  // namespace xlsx::detail
