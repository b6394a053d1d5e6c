/*
 * Asks Win32 for the executable's path and the process id, and hands the shell the id it groups
 * windows under.
 */
#include "platform/process_identity.hpp"

// windows.h first: the other Windows headers rely on its definitions.
#include <windows.h>

#include <shobjidl.h>

#include <string>
#include <vector>

namespace platform {

std::filesystem::path executable_path() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return {};
        }
        // A path that does not fit is cut to the buffer's size, so length 260 in a buffer of 260
        // means another try with 520.
        if (length < buffer.size()) {
            return std::filesystem::path(std::wstring(buffer.data(), length));
        }
        buffer.resize(buffer.size() * 2);
    }
}

void set_application_id(const std::string& app_id) {
    // Length -1 counts the terminating null too: "app" gives 4.
    int size = MultiByteToWideChar(CP_UTF8, 0, app_id.c_str(), -1, nullptr, 0);
    if (size <= 0) {
        return;
    }
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, app_id.c_str(), -1, wide.data(), size);
    SetCurrentProcessExplicitAppUserModelID(wide.c_str());
}

long process_id() {
    return static_cast<long>(GetCurrentProcessId());
}

}  // namespace platform
