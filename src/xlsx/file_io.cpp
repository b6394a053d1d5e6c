/*
 * Keeps buffered stdio files whose logical end is tracked in written_, so that appending, skipping
 * ahead and patching earlier bytes can be mixed. A Spill gathers data in memory; the write that
 * would pass its limit first moves everything held so far into the package, if one was given, or
 * into a new file beside the target, and later writes go straight there. Copies flush both files
 * before reading, because stdio buffers may still hold part of the data.
 */
#include "xlsx/file_io.hpp"

#include <cerrno>
#include <random>
#include <system_error>
#include <vector>

#include "platform/files.hpp"
#include "xlsx/error.hpp"

namespace xlsx::detail {

namespace {

constexpr std::size_t STREAM_BUFFER_BYTES = 1 << 20;

}  // namespace

// Filled in on the first call and returned by reference, so replacing an entry changes what
// File::close and File::sync_file_system call from then on.
DiskSyncRequests& disk_sync_requests() {
    static DiskSyncRequests requests{platform::flush_to_disk, platform::sync_file_system,
                                     platform::sync_folder};
    return requests;
}

std::string system_message(int error_number) {
    return std::error_code(error_number, std::generic_category()).message();
}

std::string quoted(const std::filesystem::path& path) {
    // UTF-8 on every system; MSVC's narrow string() of a path is in the ANSI code page.
    const std::u8string text = path.u8string();
    std::string result = "\"";
    // The text is char8_t, which a std::string does not take directly, so it is copied byte by
    // byte through iterators.
    result.append(text.begin(), text.end());
    return result += '"';
}

File File::create_beside(const std::filesystem::path& target, std::string_view suffix) {
    // Seeded once per thread: the names only need to differ, the exclusive create settles the
    // rest, and asking the system for a seed costs more than the small workbook of a batch.
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path folder = target.parent_path();
    // Only a name collision leads to another attempt; any other error throws at once, since a new
    // name would not cure it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tag[17];
        std::snprintf(tag, sizeof tag, "%016llx", static_cast<unsigned long long>(random()));
        // Only the first 8 of the 16 hex digits go into the name, which keeps it short.
        const std::filesystem::path candidate =
            folder / (".orvanta-" + std::string(tag, 8) + std::string(suffix));
        std::FILE* handle = platform::create_new_file(candidate);
        if (handle == nullptr) {
            if (errno == EEXIST)
                continue;
            const std::string reason = system_message(errno);
            throw Error(Error::Kind::CannotCreate,
                        "cannot create a file in the folder of " + quoted(target) + ": " + reason,
                        Error::Details::file(target, reason));
        }
        // The buffer has to be set before the first read or write on the stream.
        std::setvbuf(handle, nullptr, _IOFBF, STREAM_BUFFER_BYTES);
        File file;
        file.handle_ = handle;
        file.path_ = std::move(candidate);
        return file;
    }
    throw Error(Error::Kind::CannotCreate,
                "cannot create a temporary file beside " + quoted(target),
                Error::Details::file(target));
}

File::File(File&& other) noexcept
    : handle_(other.handle_),
      path_(std::move(other.path_)),
      named_(other.named_),
      written_(other.written_) {
    // With the handle and path cleared, the source neither closes the stream a second time nor
    // removes the file that now belongs to this object.
    other.handle_ = nullptr;
    other.path_.clear();
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The file held until now is closed but stays on the disk; call close_and_remove first if
        // it should go.
        if (handle_ != nullptr)
            std::fclose(handle_);
        handle_ = other.handle_;
        path_ = std::move(other.path_);
        named_ = other.named_;
        written_ = other.written_;
        other.handle_ = nullptr;
        other.path_.clear();
    }
    return *this;
}

File::~File() {
    if (handle_ != nullptr)
        std::fclose(handle_);
}

void File::fail(Error::Kind kind, int error_number) const {
    const std::string reason = system_message(error_number);
    const char* action = kind == Error::Kind::CannotRead ? "read" : "write";
    throw Error(kind, "cannot " + std::string(action) + " " + quoted(path_) + ": " + reason,
                Error::Details::file(path_, reason));
}

void File::write(const void* data, std::size_t length) {
    if (length == 0)
        return;
    errno = 0;  // so a short write without an error number reports EIO, not a stale one
    if (std::fwrite(data, 1, length, handle_) != length)
        fail(Error::Kind::CannotWrite, errno ? errno : EIO);
    // Counted only after a complete write, so size() does not include a write that threw.
    written_ += length;
}

// An offset equal to the current end is allowed and leaves no gap. Buffered bytes belong to the
// old position, so they are flushed before the seek.
void File::skip_to(uint64_t offset) {
    if (offset < written_)
        throw Error("cannot move back the end of " + quoted(path_));
    if (std::fflush(handle_) != 0)
        fail(Error::Kind::CannotWrite, errno ? errno : EIO);
    if (!platform::seek_to(handle_, offset))
        fail(Error::Kind::CannotWrite, errno ? errno : EIO);
    written_ = offset;
}

void File::write_at(uint64_t offset, const void* data, std::size_t length) {
    // Subtracting instead of adding offset and length avoids overflow: with 100 bytes written and
    // offset 90, a length of 10 passes and 11 throws.
    if (offset > written_ || length > written_ - offset)
        throw Error("cannot write past the end of " + quoted(path_));
    errno = 0;
    if (std::fflush(handle_) != 0 || !platform::seek_to(handle_, offset))
        fail(Error::Kind::CannotWrite, errno ? errno : EIO);
    if (std::fwrite(data, 1, length, handle_) != length)
        fail(Error::Kind::CannotWrite, errno ? errno : EIO);
    // Goes back to the end, because write() appends wherever the stream stands.
    if (std::fflush(handle_) != 0 || !platform::seek_to(handle_, written_))
        fail(Error::Kind::CannotWrite, errno ? errno : EIO);
}

void File::start_writing_to_disk() {
    errno = 0;
    if (!platform::start_writing_to_disk(handle_))
        fail(Error::Kind::CannotWrite, errno ? errno : EIO);
}

bool File::sync_file_system() {
    // A failed flush also gives false and skips the request, as the system cannot sync bytes still
    // held by stdio.
    return std::fflush(handle_) == 0 && disk_sync_requests().file_system(handle_);
}

void File::copy_to(File& destination, uint64_t offset, uint64_t length) {
    if (std::fflush(handle_) != 0)
        fail(Error::Kind::CannotWrite, errno ? errno : EIO);
    if (std::fflush(destination.handle_) != 0)
        destination.fail(Error::Kind::CannotWrite, errno ? errno : EIO);
    // Tries the platform's own copy first; only ENOTSUP leads to the buffered loop below, which
    // copies the whole range from its start.
    const int copy_error = platform::append_file_part(handle_, offset, destination.handle_, length);
    if (copy_error == 0) {
        // These bytes did not pass through destination.write, so its end is advanced here.
        destination.written_ += length;
        return;
    }
    if (copy_error != ENOTSUP)
        destination.fail(Error::Kind::CannotWrite, copy_error);
    if (!platform::seek_to(handle_, offset))
        fail(Error::Kind::CannotRead, errno ? errno : EIO);
    std::vector<char> buffer(std::min<uint64_t>(length, STREAM_BUFFER_BYTES));
    while (length > 0) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<uint64_t>(length, buffer.size()));
        if (std::fread(buffer.data(), 1, chunk, handle_) != chunk)
            fail(Error::Kind::CannotRead, errno ? errno : EIO);
        destination.write(buffer.data(), chunk);
        length -= chunk;
    }
}

void File::close(bool sync_to_disk) {
    if (handle_ == nullptr)
        return;
    errno = 0;
    // ferror also catches an earlier failed write that the last flush would not report.
    const bool flushed = std::fflush(handle_) == 0 && std::ferror(handle_) == 0 &&
                         (!sync_to_disk || disk_sync_requests().one_file(handle_));
    // Saved now because fclose may change errno.
    const int flush_error = errno ? errno : EIO;
    std::FILE* handle = handle_;
    // Cleared before closing, so the destructor does not close the stream again when fail throws.
    handle_ = nullptr;
    const bool closed = std::fclose(handle) == 0;
    if (!flushed)
        fail(Error::Kind::CannotWrite, flush_error);
    if (!closed)
        fail(Error::Kind::CannotWrite, errno ? errno : EIO);
}

void File::close_and_remove() noexcept {
    if (handle_ != nullptr) {
        std::fclose(handle_);
        handle_ = nullptr;
    }
    // Also removes a file that close() has already closed, since the path is kept. A file whose
    // name was dropped is left out: that path no longer refers to it.
    if (named_ && !path_.empty()) {
        platform::remove_file(path_);
    }
}

void File::remove_name() noexcept {
    // If the name cannot be dropped, named_ stays true and close_and_remove deletes the file by
    // its path.
    if (named_ && handle_ != nullptr && platform::remove_name_while_open(path_))
        named_ = false;
}

// Ignored once the data has left memory, because the package cannot take over data that already
// lies elsewhere.
void Spill::write_into(File& package, uint64_t start) {
    if (is_on_disk())
        return;
    package_ = &package;
    package_start_ = start;
}

void Spill::write(const void* data, std::size_t length) {
    if (!is_on_disk()) {
        // Reaching the limit exactly still fits: with a limit of 100 and 90 bytes held, 10 more
        // stay in memory, while 11 move everything out.
        if (memory_.size() + length <= memory_limit_) {
            memory_.append(static_cast<const char*>(data), length);
            return;
        }
        if (package_ != nullptr) {
            // Puts the package's end at package_start_, so size() counts from zero there. Throws
            // if the package has already grown past that point.
            package_->skip_to(package_start_);
            in_package_ = true;
        } else {
            file_ = File::create_beside(target_, ".spill");
            file_.remove_name();
        }
        (in_package_ ? *package_ : file_).write(memory_.data(), memory_.size());
        // Swapping with an empty string gives the memory back, which clear() need not do.
        std::string().swap(memory_);
    }
    if (!in_package_) {
        file_.write(data, length);
        return;
    }
    package_->write(data, length);
    // One request for each further 8 MiB or more since the last one, however small the single
    // writes are.
    if (size() - written_back_ >= WRITE_BACK_STEP) {
        package_->start_writing_to_disk();
        written_back_ = size();
    }
}

void Spill::copy_to(File& destination, uint64_t offset, uint64_t length) {
    if (in_package_) {
        // Offsets count from the start of the spill, so inside the package they are shifted by
        // package_start_.
        package_->copy_to(destination, package_start_ + offset, length);
        return;
    }
    if (file_.is_open()) {
        file_.copy_to(destination, offset, length);
        return;
    }
    if (offset > memory_.size() || length > memory_.size() - offset)
        throw Error("cannot read past the end of the compressed sheet data");
    destination.write(memory_.data() + offset, static_cast<std::size_t>(length));
}

void Spill::close_and_remove() noexcept {
    file_.close_and_remove();
    std::string().swap(memory_);
    // The package is its owner's to close.
    package_ = nullptr;
    // The bytes already placed in the package stay there; the spill only forgets them.
    in_package_ = false;
}

}  // namespace xlsx::detail
