#include <shellapi.h>
#include <windows.h>

#include "platform/desktop.hpp"
#include "platform/process.hpp"
#include "platform/windows_text.hpp"

namespace platform {

namespace {

std::optional<std::string> shell_open(const std::string& target) {
    std::wstring wide = utf8_to_wide(target);
    auto code = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (code > 32) {
        return std::nullopt;
    }
    // ShellExecuteW's own codes are coarse; the thread's last error holds the system's reason.
    DWORD error = GetLastError();
    return last_error_message(error != 0 ? error : static_cast<DWORD>(code));
}

class WindowsDesktop : public Desktop {
  public:
    void show_error_box(const std::string& message, const std::string& title) override {
        MessageBoxW(nullptr, utf8_to_wide(message).c_str(), utf8_to_wide(title).c_str(),
                    MB_ICONERROR | MB_OK);
    }

    void reveal_in_file_manager(const std::string& absolute_path) override {
        // Explorer's exit status carries no meaning; it is waited for and ignored.
        run_process("explorer", {"/select,", absolute_path}, ProcessOptions{});
    }

    std::optional<std::string> open_with_default_program(const std::string& path) override {
        return shell_open(path);
    }

    std::optional<std::string> open_url(const std::string& url) override { return shell_open(url); }
};

}  // namespace

Desktop& system_desktop() {
    static WindowsDesktop instance;
    return instance;
}

}  // namespace platform
