#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <initializer_list>

#include "platform/console.hpp"

namespace platform {

namespace {
bool standard_error_was_missing = false;
}  // namespace

void ensure_standard_streams_open() {
    // A program started without standard handles has C runtime descriptors 0-2 that lead nowhere;
    // the runtime hands out the lowest free number to the next _open, as on Linux.
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        // -2: the C runtime's mark for a standard descriptor of a program without a console.
        const intptr_t handle = _get_osfhandle(descriptor);
        if (handle != -1 && handle != -2) {
            continue;
        }
        if (descriptor == 2) {
            standard_error_was_missing = true;
        }
        const int opened = _open("NUL", descriptor == 0 ? _O_RDONLY : _O_WRONLY);
        if (opened >= 0 && opened != descriptor) {
            _dup2(opened, descriptor);
            _close(opened);
        }
    }
}

bool is_terminal(std::FILE* stream) {
    // _isatty is true for every character device, the null device among them; only a console
    // has a console mode.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

long read_standard_input(char* buffer, std::size_t size, std::error_code& error) {
    // Descriptor 0's handle: ensure_standard_streams_open() may have put the null device there.
    const auto input = reinterpret_cast<HANDLE>(_get_osfhandle(0));
    if (input == nullptr || input == INVALID_HANDLE_VALUE) {
        return 0;  // no standard input at all reads as an empty one
    }
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(size > 0x10000000 ? 0x10000000 : size);
    if (ReadFile(input, buffer, wanted, &got, nullptr)) {
        return static_cast<long>(got);
    }
    const DWORD failure = GetLastError();
    // A pipe whose writer has closed its end reports that as a failure: it is the end.
    if (failure == ERROR_BROKEN_PIPE || failure == ERROR_HANDLE_EOF) {
        return 0;
    }
    error = std::error_code(static_cast<int>(failure), std::system_category());
    return STANDARD_INPUT_FAILED;
}

bool started_without_console() {
    return standard_error_was_missing && GetConsoleWindow() == nullptr;
}

void prepare_console() {
    // The same bytes as on Linux: lines end in "\n" (as in the log), without the C runtime's
    // "\r\n" translation; consoles show both alike.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    for (DWORD which : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        HANDLE handle = GetStdHandle(which);
        DWORD mode = 0;
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
            SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
        }
    }
}

}  // namespace platform
