#include <windows.h>

#include <shellapi.h>

#include <chrono>
#include <cstdio>

#include "platform/console.hpp"
#include "platform/desktop.hpp"
#include "platform/desktop_rules.hpp"
#include "platform/process.hpp"
#include "platform/windows_text.hpp"

namespace platform {

namespace {

// A session with a desktop shell (Explorer's desktop window) can show folders and open files; a
// service, a scheduled task without a logged-on desktop or Wine without a display has none, and
// there an Explorer start would hang instead of showing anything.
bool has_desktop_shell() {
    return GetShellWindow() != nullptr;
}

std::optional<std::string> shell_open(const std::string& target) {
    if (!has_desktop_shell()) {
        return std::nullopt;
    }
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
        // Typed in a console, the failure is read there (the log's mirror has printed it) and a
        // box would stop a script or a batch until someone clicks it; the box is for starts
        // from Explorer, shortcuts and the registry verb, which have no console.
        const SessionFacts facts{true, is_terminal(stdin), is_terminal(stderr)};
        if (!error_box_as_dialog(facts)) {
            write_error_box_as_text(message, title);
            return;
        }
        // Type 16: the error icon with the single button OK, owned by no window.
        const int answer = MessageBoxW(nullptr, utf8_to_wide(message).c_str(),
                                       utf8_to_wide(title).c_str(), MB_ICONERROR | MB_OK);
        if (answer <= 0) {
            // No box could be shown (no interactive desktop): the text must not get lost.
            write_error_box_as_text(message, title);
        }
    }

    void reveal_in_file_manager(const std::string& absolute_path) override {
        if (!has_desktop_shell()) {
            return;
        }
        // Started and not waited for: an Explorer that hangs must not hold up the next
        // conversion. Its exit status carries no meaning anyway.
        ProcessOptions detached;
        detached.wait = false;
        run_process("explorer", {"/select,", absolute_path}, detached);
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
