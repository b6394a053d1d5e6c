// The boxes, pickers and links of the native dashboard behind one seam: the system's dialogs in
// the program, answers given in advance in tests (which never open a dialog). Window's thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "dashboard/interaction.hpp"

namespace gui_win32 {

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Each is modal to `owner`. Paths are UTF-8.
    virtual void show_box(HWND owner, dashboard::BoxKind kind, const std::string& title,
                          const std::string& text) = 0;
    // Yes and No, with the given button texts; true for yes.
    virtual bool ask(HWND owner, const std::string& title, const std::string& text,
                     const std::string& yes, const std::string& no) = 0;
    virtual std::optional<std::string> pick_file(HWND owner,
                                                 const std::vector<dashboard::FileFilter>&) = 0;
    virtual std::vector<std::string> pick_files(HWND owner,
                                                const std::vector<dashboard::FileFilter>&) = 0;
    virtual std::optional<std::string> pick_folder(HWND owner) = 0;
    virtual std::optional<std::string> pick_save_file(HWND owner,
                                                      const std::vector<dashboard::FileFilter>&,
                                                      const std::string& suffix) = 0;
    virtual void open_link(const std::string& link) = 0;
};

// MessageBoxW, the common item dialogs (file, files, folder, save) and ShellExecuteW.
Dialogs& system_dialogs();

}  // namespace gui_win32
