#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/files.hpp"

namespace platform {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
    const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wide_mode.c_str());
}

std::FILE* create_new_file(const std::filesystem::path& path) {
    int fd = -1;
    const errno_t result =
        _wsopen_s(&fd, path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                  _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (result != 0) {
        errno = result;
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "w+b");
    if (file == nullptr) {
        const int error = errno;
        _close(fd);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        errno = error;
    }
    return file;
}

bool flush_to_disk(std::FILE* file) {
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

std::error_code move_file(const std::filesystem::path& from, const std::filesystem::path& to,
                          bool replace) {
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(from.c_str(), to.c_str(), flags)) {
        return {};
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        return std::make_error_code(std::errc::file_exists);
    }
    return {static_cast<int>(error), std::system_category()};
}

bool sync_folder(const std::filesystem::path&) {
    // MOVEFILE_WRITE_THROUGH has already put the rename on the disk.
    return true;
}

bool remove_name_while_open(const std::filesystem::path&) {
    return false;
}

void let_file_size_limit_fail_writes() {}

bool seek_to(std::FILE* file, uint64_t offset) {
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
}

bool is_writable(const std::filesystem::path& path) {
    return _waccess(path.c_str(), 2) == 0;
}

std::filesystem::path file_system_name_key(const std::filesystem::path& path) {
    std::wstring folded = path.native();
    if (!folded.empty()) {
        CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    }
    return std::filesystem::path(std::move(folded));
}

}  // namespace platform
