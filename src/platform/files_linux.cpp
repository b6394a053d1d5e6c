#include "platform/files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace platform {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

AppendedFile open_regular_file_for_appending(const std::filesystem::path& path) {
    AppendedFile opened;
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever.
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A link, a FIFO without a reader, a folder.
        opened.refused = errno == ELOOP || errno == ENXIO || errno == EISDIR;
        return opened;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        opened.refused = true;
        ::close(fd);
        return opened;
    }
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    opened.file = ::fdopen(fd, "ab");
    if (opened.file == nullptr) {
        ::close(fd);
    }
    return opened;
}

std::FILE* create_new_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "w+b");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        errno = error;
    }
    return file;
}

bool flush_to_disk(std::FILE* file) {
    return std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
}

bool start_writing_to_disk(std::FILE* file) {
    if (std::fflush(file) != 0)
        return false;
    // A hint: a system that ignores it loses nothing.
    ::sync_file_range(::fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
    return true;
}

namespace {

// File systems whose sync puts every file's data and metadata on the disk, as one sync per file
// would. A file system in user space (FUSE: sshfs, NTFS drives) or a network one may accept the
// request without passing it on to where the data lives; their files are synced one by one.
bool syncs_whole_file_system(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
        case 0xEF53:      // ext2, ext3, ext4
        case 0x58465342:  // XFS
        case 0x9123683E:  // Btrfs
        case 0xF2F52010:  // F2FS
        case 0x01021994:  // tmpfs: nothing to put on a disk
            return true;
        default:
            return false;
    }
}

}  // namespace

bool sync_file_system(std::FILE* file) {
    const int fd = ::fileno(file);
    // The system reports a failed write-back since this descriptor was opened, whichever file
    // of the file system it concerned.
    return syncs_whole_file_system(fd) && ::syncfs(fd) == 0;
}

std::error_code move_file_if_absent(const std::filesystem::path& from,
                                    const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return {errno, std::generic_category()};
    }
    // A file system without RENAME_NOREPLACE: a hard link is just as exclusive.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return {errno, std::generic_category()};
    }
    ::unlink(from.c_str());
    return {};
}

int append_file_part(std::FILE* from, uint64_t offset, std::FILE* to, uint64_t length) {
    const int in = ::fileno(from);
    const int out = ::fileno(to);
    const off_t end = ::lseek(out, 0, SEEK_END);
    if (end < 0)
        return errno;
    off_t read_at = static_cast<off_t>(offset);
    off_t write_at = end;
    bool copied_any = false;
    while (length > 0) {
        const std::size_t piece = static_cast<std::size_t>(std::min<uint64_t>(length, 1 << 30));
        const ssize_t copied = ::copy_file_range(in, &read_at, out, &write_at, piece, 0);
        if (copied < 0) {
            if (errno == EINTR)
                continue;
            const bool unsupported = errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP ||
                                     errno == EINVAL || errno == EBADF;
            if (unsupported && !copied_any)
                return ENOTSUP;
            return errno;
        }
        if (copied == 0)
            return EIO;  // the source ended early
        copied_any = true;
        length -= static_cast<uint64_t>(copied);
    }
    // The stream's idea of its position follows the file's end.
    return ::fseeko(to, write_at, SEEK_SET) == 0 ? 0 : errno;
}

bool sync_folder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return synced;
}

bool remove_name_while_open(const std::filesystem::path& path) {
    return ::unlink(path.c_str()) == 0;
}

void let_file_size_limit_fail_writes() {
    ::signal(SIGXFSZ, SIG_IGN);
}

bool seek_to(std::FILE* file, uint64_t offset) {
    return ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::optional<std::string> replace_file(const std::filesystem::path& from,
                                        const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error) {
        return error.message();
    }
    return std::nullopt;
}

bool remove_file(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    return !error;
}

bool is_writable(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

std::filesystem::path file_system_name_key(const std::filesystem::path& path) {
    return path;
}

const char* all_files_pattern() {
    return "*";
}

}  // namespace platform
