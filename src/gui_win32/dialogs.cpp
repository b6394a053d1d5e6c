#include "gui_win32/dialogs.hpp"

#include <shellapi.h>
#include <shobjidl.h>

#include "gui_win32/com_released.hpp"
#include "gui_win32/controls.hpp"

namespace gui_win32 {

namespace {

// "CSV Dateien" with "*.csv" as the dialog's file types; the texts live as long as the dialog.
struct FileTypes {
    explicit FileTypes(const std::vector<dashboard::FileFilter>& filters) {
        for (const auto& filter : filters) {
            names.push_back(wide(filter.name));
            patterns.push_back(wide(filter.pattern));
        }
        for (size_t i = 0; i < names.size(); ++i) {
            specs.push_back({names[i].c_str(), patterns[i].c_str()});
        }
    }
    std::vector<std::wstring> names;
    std::vector<std::wstring> patterns;
    std::vector<COMDLG_FILTERSPEC> specs;
};

std::string item_path(IShellItem* item) {
    PWSTR path = nullptr;
    std::string text;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
        text = utf8(path);
        CoTaskMemFree(path);
    }
    return text;
}

std::vector<std::string> open_dialog(HWND owner, const std::vector<dashboard::FileFilter>& filters,
                                     FILEOPENDIALOGOPTIONS extra) {
    Released<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog.pointer)))) {
        return {};
    }
    FileTypes types(filters);
    if (!types.specs.empty()) {
        dialog.pointer->SetFileTypes(static_cast<UINT>(types.specs.size()), types.specs.data());
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog.pointer->GetOptions(&options);
    dialog.pointer->SetOptions(options | FOS_FORCEFILESYSTEM | extra);
    if (FAILED(dialog.pointer->Show(owner))) {
        return {};  // cancelled
    }
    std::vector<std::string> paths;
    Released<IShellItemArray> items;
    if (FAILED(dialog.pointer->GetResults(&items.pointer))) {
        return {};
    }
    DWORD count = 0;
    items.pointer->GetCount(&count);
    for (DWORD i = 0; i < count; ++i) {
        Released<IShellItem> item;
        if (SUCCEEDED(items.pointer->GetItemAt(i, &item.pointer))) {
            paths.push_back(item_path(item.pointer));
        }
    }
    return paths;
}

class SystemDialogs : public Dialogs {
  public:
    void show_box(HWND owner, dashboard::BoxKind kind, const std::string& title,
                  const std::string& text) override {
        const UINT icon = kind == dashboard::BoxKind::Error     ? MB_ICONERROR
                          : kind == dashboard::BoxKind::Warning ? MB_ICONWARNING
                                                                : MB_ICONINFORMATION;
        MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(), icon | MB_OK);
    }

    bool ask(HWND owner, const std::string& title, const std::string& text, const std::string&,
             const std::string&) override {
        // The system's Yes and No buttons speak the system's language.
        return MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(),
                           MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES;
    }

    std::optional<std::string> pick_file(
        HWND owner, const std::vector<dashboard::FileFilter>& filters) override {
        auto paths = open_dialog(owner, filters, 0);
        if (paths.empty()) {
            return std::nullopt;
        }
        return paths.front();
    }

    std::vector<std::string> pick_files(
        HWND owner, const std::vector<dashboard::FileFilter>& filters) override {
        return open_dialog(owner, filters, FOS_ALLOWMULTISELECT);
    }

    std::optional<std::string> pick_folder(HWND owner) override {
        auto paths = open_dialog(owner, {}, FOS_PICKFOLDERS);
        if (paths.empty()) {
            return std::nullopt;
        }
        return paths.front();
    }

    std::optional<std::string> pick_save_file(HWND owner,
                                              const std::vector<dashboard::FileFilter>& filters,
                                              const std::string& suffix) override {
        Released<IFileSaveDialog> dialog;
        if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(&dialog.pointer)))) {
            return std::nullopt;
        }
        FileTypes types(filters);
        if (!types.specs.empty()) {
            dialog.pointer->SetFileTypes(static_cast<UINT>(types.specs.size()), types.specs.data());
        }
        // The suffix without its dot: "xlsx".
        const std::wstring extension = wide(suffix.starts_with('.') ? suffix.substr(1) : suffix);
        dialog.pointer->SetDefaultExtension(extension.c_str());
        FILEOPENDIALOGOPTIONS options = 0;
        dialog.pointer->GetOptions(&options);
        dialog.pointer->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_OVERWRITEPROMPT);
        if (FAILED(dialog.pointer->Show(owner))) {
            return std::nullopt;
        }
        Released<IShellItem> item;
        if (FAILED(dialog.pointer->GetResult(&item.pointer))) {
            return std::nullopt;
        }
        return item_path(item.pointer);
    }

    void open_link(const std::string& link) override {
        ShellExecuteW(nullptr, L"open", wide(link).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
};

}  // namespace

Dialogs& system_dialogs() {
    static SystemDialogs instance;
    return instance;
}

}  // namespace gui_win32
