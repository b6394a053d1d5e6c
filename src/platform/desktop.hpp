// The desktop facilities the conversion engine uses: the native error box, revealing a file in the
// file manager, opening a file or a link with the default program.
//
// Callers reach them through desktop(), which is the system's desktop unless a test installed a
// substitute (the tests' recording double) with set_desktop(); no test may open a dialog or a file
// manager.
//
// Thread-safety: every method may be called from any thread at the same time. show_error_box
// blocks only the calling thread until the box is dismissed. set_desktop() is meant for test
// set-up, before other threads use desktop().
#pragma once

#include <optional>
#include <string>

namespace platform {

class Desktop {
  public:
    virtual ~Desktop() = default;

    // Shows an error box with the message and the title and returns when it is dismissed.
    virtual void show_error_box(const std::string& message, const std::string& title) = 0;

    // Shows the folder of absolute_path in the file manager with that file selected. Returns at
    // once: the file manager is started and not waited for. Never fails outward; a missing tool
    // is skipped silently.
    virtual void reveal_in_file_manager(const std::string& absolute_path) = 0;

    // Opens path with the program associated with its type, without waiting for that program.
    // Returns the failure's message when the opening could not be started.
    virtual std::optional<std::string> open_with_default_program(const std::string& path) = 0;

    // Hands a link (https:, mailto:) to the default handler. Returns the failure's message.
    virtual std::optional<std::string> open_url(const std::string& url) = 0;
};

// The desktop of the running system (one instance per process).
Desktop& system_desktop();

// Where no box can be shown (no display, no interactive desktop), an error box's text goes to
// stderr as the line "title: message", so a terminal user reads it and a log collector keeps it.
void write_error_box_as_text(const std::string& message, const std::string& title);

// Whether write_error_box_as_text writes at all (it does by default). The command line turns it
// off: it reports every failed file on stderr itself, and the box's text would say it twice.
void set_error_box_text_on_stderr(bool enabled);

// The desktop every caller should use: the substitute when one is installed, else the system's.
Desktop& desktop();

// Installs a substitute (nullptr restores the system desktop). The caller keeps ownership and
// keeps it alive while installed.
void set_desktop(Desktop* substitute);

// Installs a substitute for the lifetime of a scope.
class ScopedDesktop {
  public:
    explicit ScopedDesktop(Desktop& substitute) { set_desktop(&substitute); }
    ~ScopedDesktop() { set_desktop(nullptr); }
    ScopedDesktop(const ScopedDesktop&) = delete;
    ScopedDesktop& operator=(const ScopedDesktop&) = delete;
};

}  // namespace platform
