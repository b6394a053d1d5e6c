#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/files.hpp"
#include "platform/windows_text.hpp"

namespace platform {

namespace {

// Windows' file functions refuse paths of MAX_PATH (260) characters or more unless the system
// allows long paths (a policy the program cannot count on) or the path is given in the extended
// form \\?\C:\... or \\?\UNC\server\share\..., which must be absolute, use backslashes only
// and contain no "." or ".." parts. Short paths are passed on as they are.
std::filesystem::path reachable(const std::filesystem::path& path) {
    // CreateDirectoryW stops at 248 characters, leaving room for an 8.3 file name.
    constexpr std::size_t SHORTEST_LONG_PATH = MAX_PATH - 12;
    const std::wstring& text = path.native();
    if (text.size() < SHORTEST_LONG_PATH || text.starts_with(LR"(\\?\)")) {
        return path;
    }
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) {
        return path;
    }
    std::wstring normal = full.lexically_normal().make_preferred().native();
    if (normal.starts_with(LR"(\\)")) {
        return LR"(\\?\UNC\)" + normal.substr(2);
    }
    return LR"(\\?\)" + normal;
}

}  // namespace

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
    const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(reachable(path).c_str(), wide_mode.c_str());
}

AppendedFile open_regular_file_for_appending(const std::filesystem::path& path) {
    AppendedFile opened;
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself instead of what it points to.
    HANDLE handle =
        CreateFileW(reachable(path).c_str(), FILE_APPEND_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return opened;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        opened.refused = true;
        CloseHandle(handle);
        return opened;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return opened;
    }
    opened.file = _fdopen(fd, "ab");
    if (opened.file == nullptr) {
        _close(fd);
    }
    return opened;
}

std::FILE* create_new_file(const std::filesystem::path& path) {
    int fd = -1;
    const errno_t result = _wsopen_s(&fd, reachable(path).c_str(),
                                     _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_NOINHERIT,
                                     _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (result != 0) {
        errno = result;
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "w+b");
    if (file == nullptr) {
        const int error = errno;
        _close(fd);
        remove_file(path);
        errno = error;
    }
    return file;
}

bool flush_to_disk(std::FILE* file) {
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

int append_file_part(std::FILE*, uint64_t, std::FILE*, uint64_t) {
    return ENOTSUP;
}

bool start_writing_to_disk(std::FILE* file) {
    return std::fflush(file) == 0;
}

bool sync_file_system(std::FILE*) {
    // Flushing a whole volume needs administrator rights; the files are flushed one by one.
    return false;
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

namespace {

// Refusals that end by themselves: another handle on the target without delete sharing (a
// reader, a virus scanner, a second writer in the middle of its own replacement). A read-only
// target or a folder also answers "access denied", but for good, so it is not waited for.
bool may_pass(DWORD error, const std::filesystem::path& to) {
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
        return true;
    }
    if (error != ERROR_ACCESS_DENIED) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(reachable(to).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

}  // namespace

std::optional<std::string> replace_file(const std::filesystem::path& from,
                                        const std::filesystem::path& to) {
    constexpr DWORD LONGEST_PAUSE_MS = 64;
    constexpr DWORD PATIENCE_MS = 2000;
    DWORD pause_ms = 1;
    DWORD waited_ms = 0;
    for (;;) {
        if (MoveFileExW(reachable(from).c_str(), reachable(to).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return std::nullopt;
        }
        const DWORD error = GetLastError();
        if (!may_pass(error, to) || waited_ms >= PATIENCE_MS) {
            return last_error_message(error);
        }
        Sleep(pause_ms);
        waited_ms += pause_ms;
        pause_ms = std::min(pause_ms * 2, LONGEST_PAUSE_MS);
    }
}

std::error_code move_file_if_absent(const std::filesystem::path& from,
                                    const std::filesystem::path& to) {
    if (MoveFileExW(reachable(from).c_str(), reachable(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
        return {};
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        return std::make_error_code(std::errc::file_exists);
    }
    return {static_cast<int>(error), std::system_category()};
}

bool remove_file(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(reachable(path), error);
    return !error;
}

bool is_writable(const std::filesystem::path& path) {
    return _waccess(reachable(path).c_str(), 2) == 0;
}

std::filesystem::path file_system_name_key(const std::filesystem::path& path) {
    std::wstring folded = path.native();
    if (!folded.empty()) {
        CharUpperBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    }
    return std::filesystem::path(std::move(folded));
}

const char* all_files_pattern() {
    return "*.*";
}

}  // namespace platform
