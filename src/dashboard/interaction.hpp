// What the dashboard's rules ask of the front end that paints them: message boxes, the file and
// folder pickers, handing a link to the desktop, and delivering the events of background runs on
// the front end's own thread. Each front end answers it with its toolkit; tests answer it in
// advance and never open anything.
//
// Thread-safety: deliver() may be called from any thread; everything else only from the front
// end's thread, which is also where delivered events run, in the order they were delivered.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dashboard {

enum class BoxKind { Information, Warning, Error };

// One entry of a picker's file-type list: "CSV Dateien" with "*.csv".
// What a folder is picked for: a front end may open each kind of picker where the user last was
// for it.
enum class FolderUse { CsvFiles, OutputFolder };

struct FileFilter {
    std::string name;
    std::string pattern;
    bool operator==(const FileFilter&) const = default;
};

class Interaction {
  public:
    virtual ~Interaction() = default;

    // Returns when the box is dismissed; title and text are shown as plain text.
    virtual void show_box(BoxKind kind, const std::string& title, const std::string& text) = 0;

    // A question answered with `yes` or `no` (the button texts, in the window's language); true
    // for yes. Closing the box answers no.
    virtual bool ask(const std::string& title, const std::string& text, const std::string& yes,
                     const std::string& no) = 0;

    // Pickers return nothing (or an empty list) when cancelled. Paths are UTF-8.
    virtual std::optional<std::string> pick_file(const std::vector<FileFilter>& filters) = 0;
    virtual std::vector<std::string> pick_files(const std::vector<FileFilter>& filters) = 0;
    virtual std::optional<std::string> pick_folder(FolderUse use) = 0;
    virtual std::optional<std::string> pick_save_file(const std::vector<FileFilter>& filters,
                                                      const std::string& default_suffix) = 0;

    // Hands a link (mailto:) to the desktop's default handler; whether anything opened is not
    // known and not reported.
    virtual void open_link(const std::string& link) = 0;

    // Runs `event` later on the front end's thread. Events delivered after the window has gone
    // are dropped.
    virtual void deliver(std::function<void()> event) = 0;

    void information(const std::string& title, const std::string& text) {
        show_box(BoxKind::Information, title, text);
    }
    void warning(const std::string& title, const std::string& text) {
        show_box(BoxKind::Warning, title, text);
    }
    void error(const std::string& title, const std::string& text) {
        show_box(BoxKind::Error, title, text);
    }
};

}  // namespace dashboard
