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
