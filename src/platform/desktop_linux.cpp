#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/desktop.hpp"
#include "platform/desktop_rules.hpp"
#include "platform/process.hpp"

namespace platform {

namespace {

using namespace std::chrono_literals;

// A file manager that does not answer must not hold up the conversion for long.
constexpr auto REVEAL_TIMEOUT = 10s;

bool variable_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

SessionFacts current_session() {
    SessionFacts facts;
    facts.has_display = variable_set("DISPLAY") || variable_set("WAYLAND_DISPLAY");
    facts.stdin_is_terminal = isatty(STDIN_FILENO) == 1;
    facts.stderr_is_terminal = isatty(STDERR_FILENO) == 1;
    return facts;
}

bool show_dialog(const std::string& message, const std::string& title) {
    ProcessOptions waited;
    // zenity would read markup in the text; --no-markup shows it as written.
    if (run_process("zenity", {"--error", "--no-markup", "--title=" + title, "--text=" + message},
                    waited)
            .started) {
        return true;
    }
    if (run_process("kdialog", {"--title", title, "--error", message}, waited).started) {
        return true;
    }
    // xmessage reads leading dashes as options; a blank in front keeps the text a message.
    std::string text = (!message.empty() && message.front() == '-') ? " " + message : message;
    return run_process("xmessage", {"-center", "-title", title, "-buttons", "OK:0", text}, waited)
        .started;
}

// Asks the desktop's file manager to show the file selected, else opens its folder.
void reveal_and_wait(const std::string& absolute_path) {
    const std::string uri = file_uri(absolute_path);
    ProcessOptions bounded;
    bounded.capture_output = true;  // the reply is of no interest; keep it off our stdout
    bounded.timeout = REVEAL_TIMEOUT;
    auto shown = run_process(
        "gdbus",
        {"call", "--session", "--timeout", "5", "--dest", "org.freedesktop.FileManager1",
         "--object-path", "/org/freedesktop/FileManager1", "--method",
         "org.freedesktop.FileManager1.ShowItems", "['" + uri + "']", ""},
        bounded);
    if (shown.started && !shown.timed_out && shown.exit_code == 0) {
        return;
    }
    if (!shown.started) {
        shown = run_process(
            "dbus-send",
            {"--session", "--print-reply", "--reply-timeout=5000",
             "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
             "org.freedesktop.FileManager1.ShowItems", "array:string:" + uri, "string:"},
            bounded);
        if (shown.started && !shown.timed_out && shown.exit_code == 0) {
            return;
        }
    }
    std::string folder = std::filesystem::path(absolute_path).parent_path().string();
    ProcessOptions detached;
    detached.wait = false;
    run_process("xdg-open", {folder.empty() ? "/" : folder}, detached);
}

class LinuxDesktop : public Desktop {
  public:
    void show_error_box(const std::string& message, const std::string& title) override {
        if (error_box_as_dialog(current_session()) && show_dialog(message, title)) {
            return;
        }
        write_error_box_as_text(message, title);
    }

    void reveal_in_file_manager(const std::string& absolute_path) override {
        if (!can_use_graphical_programs(current_session())) {
            return;
        }
        // The file manager is asked on a thread of its own, never waited for: one that hangs
        // must not hold up the next conversion or the program's end (the helper is then left to
        // itself).
        std::thread([absolute_path] { reveal_and_wait(absolute_path); }).detach();
    }

    std::optional<std::string> open_with_default_program(const std::string& path) override {
        return open_detached(path);
    }

    std::optional<std::string> open_url(const std::string& url) override {
        return open_detached(url);
    }

  private:
    static std::optional<std::string> open_detached(const std::string& target) {
        if (!can_use_graphical_programs(current_session())) {
            return std::nullopt;
        }
        ProcessOptions detached;
        detached.wait = false;
        // xdg-open reads a leading dash as an option; "./" keeps a relative path a path.
        std::string argument = (!target.empty() && target.front() == '-') ? "./" + target : target;
        auto opened = run_process("xdg-open", {argument}, detached);
        // Without xdg-open there is no default program to ask; the desktop simply lacks it.
        if (!opened.started && !opened.program_missing) {
            return opened.error;
        }
        return std::nullopt;
    }
};

}  // namespace

Desktop& system_desktop() {
    // Never destroyed: a worker may still show a box while the process ends.
    static auto& instance = *new LinuxDesktop;
    return instance;
}

}  // namespace platform
