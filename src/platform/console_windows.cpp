#include <windows.h>

#include <io.h>

#include <initializer_list>

#include "platform/console.hpp"

namespace platform {

bool is_terminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

void prepare_console() {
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
