// Photographs the native Windows dashboard for review, shot for shot and under the same file
// names as the Qt one (scripts/screenshots.cpp), so that the two folders compare file by file:
// every view in German and English, light and dark, the sidebar with a button under the mouse,
// the single view with a file loaded, a message box, and the batch and merge views during a run,
// with their result box and after it. Meant to run under Wine in a virtual desktop on Xvfb (see
// scripts/screenshots --windows); writes PNG files into the folder given as first argument.
//
//   orvanta_screenshots_win32 <output folder> <source folder>
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "dashboard/interaction.hpp"
#include "gui_win32/com_released.hpp"
#include "gui_win32/controls.hpp"
#include "gui_win32/dashboard_window.hpp"
#include "gui_win32/dialogs.hpp"
#include "platform/command_line.hpp"
#include "styles/catalogue.hpp"

namespace {

namespace fs = std::filesystem;
using gui_win32::find_control;
using gui_win32::Released;
using gui_win32::utf8;
using gui_win32::wide;

int failures = 0;

void fail(const std::string& what) {
    std::fprintf(stderr, "orvanta_screenshots_win32: %s\n", what.c_str());
    ++failures;
}

void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Takes the window's messages until `done` holds or `limit_ms` have passed. `done` is asked
// after each message, so that a run's progress is seen before its next event arrives.
template <typename Done>
bool pump_until(Done done, int limit_ms) {
    for (int waited = 0; waited < limit_ms; waited += 5) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (done()) {
                return true;
            }
        }
        if (done()) {
            return true;
        }
        Sleep(5);
    }
    return false;
}

// Paints everything pending; the X server draws what Wine sends it a moment later.
void settle() {
    for (int i = 0; i < 5; ++i) {
        Sleep(60);
        pump();
    }
}

// 24-bit rows, bottom to top as a DIB holds them turned the right way up, encoded by WIC.
bool write_png(const fs::path& file, int width, int height, const std::vector<BYTE>& pixels,
               UINT stride) {
    Released<IWICImagingFactory> factory;
    Released<IWICStream> stream;
    Released<IWICBitmapEncoder> encoder;
    Released<IWICBitmapFrameEncode> frame;
    Released<IPropertyBag2> options;
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(&factory.pointer))) &&
           SUCCEEDED(factory.pointer->CreateStream(&stream.pointer)) &&
           SUCCEEDED(
               stream.pointer->InitializeFromFilename(file.wstring().c_str(), GENERIC_WRITE)) &&
           SUCCEEDED(factory.pointer->CreateEncoder(GUID_ContainerFormatPng, nullptr,
                                                    &encoder.pointer)) &&
           SUCCEEDED(encoder.pointer->Initialize(stream.pointer, WICBitmapEncoderNoCache)) &&
           SUCCEEDED(encoder.pointer->CreateNewFrame(&frame.pointer, &options.pointer)) &&
           SUCCEEDED(frame.pointer->Initialize(options.pointer)) &&
           SUCCEEDED(frame.pointer->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
           SUCCEEDED(frame.pointer->SetPixelFormat(&format)) &&
           IsEqualGUID(format, GUID_WICPixelFormat24bppBGR) &&
           SUCCEEDED(frame.pointer->WritePixels(static_cast<UINT>(height), stride,
                                                static_cast<UINT>(pixels.size()),
                                                const_cast<BYTE*>(pixels.data()))) &&
           SUCCEEDED(frame.pointer->Commit()) && SUCCEEDED(encoder.pointer->Commit());
}

// The window as the screen shows it, its frame and any box over it included.
void photograph(HWND window, const fs::path& file) {
    settle();
    RECT area;
    GetWindowRect(window, &area);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool taken = false;
    const UINT stride = (static_cast<UINT>(width) * 3 + 3) & ~3u;
    std::vector<BYTE> pixels;
    if (picture != nullptr) {
        HGDIOBJ previous = SelectObject(memory, picture);
        taken = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top,
                       SRCCOPY | CAPTUREBLT) != FALSE;
        GdiFlush();
        const auto* first = static_cast<const BYTE*>(bits);
        pixels.assign(first, first + static_cast<size_t>(stride) * static_cast<size_t>(height));
        SelectObject(memory, previous);
        DeleteObject(picture);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!taken || !write_png(file, width, height, pixels, stride)) {
        fail("could not write " + file.string());
    }
}

// Boxes are recorded and listed on stderr (an error box among them shows at once); the one a
// shot waits for is shown as the real box over the window, photographed and closed (from a
// timer, since the box runs its own message loop).
class PhotographingDialogs : public gui_win32::Dialogs {
  public:
    void expect_box(fs::path shot) { shot_ = std::move(shot); }
    size_t boxes_seen() const { return boxes_.size(); }

    void show_box(HWND owner, dashboard::BoxKind kind, const std::string& title,
                  const std::string& text) override {
        boxes_.push_back(title + ": " + text);
        std::fprintf(stderr, "box %s\n", boxes_.back().c_str());
        if (shot_.empty()) {
            return;
        }
        const UINT icon = kind == dashboard::BoxKind::Error     ? MB_ICONERROR
                          : kind == dashboard::BoxKind::Warning ? MB_ICONWARNING
                                                                : MB_ICONINFORMATION;
        current_ = this;
        owner_ = owner;
        const UINT_PTR timer = SetTimer(nullptr, 0, 400, &PhotographingDialogs::box_shown);
        MessageBoxW(owner, wide(text).c_str(), wide(title).c_str(), icon | MB_OK);
        KillTimer(nullptr, timer);
        current_ = nullptr;
        if (!shot_.empty()) {
            fail("the box was closed before it was photographed: " + shot_.string());
            shot_.clear();
        }
    }
    // The shots pick nothing and answer no: no dialog may wait for an answer.
    bool ask(HWND, const std::string& title, const std::string& text, const std::string&,
             const std::string&) override {
        boxes_.push_back(title + ": " + text);
        std::fprintf(stderr, "question %s\n", boxes_.back().c_str());
        return false;
    }
    std::optional<std::string> pick_file(HWND, const std::vector<dashboard::FileFilter>&) override {
        return std::nullopt;
    }
    std::vector<std::string> pick_files(HWND, const std::vector<dashboard::FileFilter>&) override {
        return {};
    }
    std::optional<std::string> pick_folder(HWND) override { return std::nullopt; }
    std::optional<std::string> pick_save_file(HWND, const std::vector<dashboard::FileFilter>&,
                                              const std::string&) override {
        return std::nullopt;
    }
    void open_link(const std::string&) override {}

  private:
    // The message box of this thread, once it is on screen.
    static HWND shown_box() {
        HWND found = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM data) -> BOOL {
                wchar_t kind[16] = {};
                GetClassNameW(window, kind, 16);
                if (std::wstring_view(kind) == L"#32770" && IsWindowVisible(window)) {
                    *reinterpret_cast<HWND*>(data) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    // Runs every 400 ms while the box is open until it has been photographed and closed.
    static void CALLBACK box_shown(HWND, UINT, UINT_PTR, DWORD) {
        PhotographingDialogs* self = current_;
        if (self == nullptr || self->shot_.empty()) {
            return;
        }
        HWND box = shown_box();
        if (box == nullptr) {
            return;
        }
        photograph(self->owner_, self->shot_);
        self->shot_.clear();
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }

    static inline PhotographingDialogs* current_ = nullptr;
    fs::path shot_;
    HWND owner_ = nullptr;
    std::vector<std::string> boxes_;
};

void write_config(const fs::path& base, const char* language, const char* mode) {
    std::ofstream(base / "config.json")
        << "{\"language\": \"" << language << "\", \"appearance_mode\": \"" << mode
        << "\", \"auto_open_explorer\": false}";
}

// Files big enough that a run lasts long enough to be photographed.
std::vector<std::string> make_inputs(const fs::path& folder, const char* prefix, int count,
                                     int rows) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    for (int n = 1; n <= count; ++n) {
        const fs::path path = folder / (std::string(prefix) + "_" + std::to_string(n) + ".csv");
        std::ofstream out(path);
        out << "Nummer;Kunde;Region;Betrag\n";
        for (int row = 0; row < rows; ++row) {
            out << row << ";Kunde " << row % 977 << ";Region " << row % 7 << ";" << row % 1000
                << ",50\n";
        }
        paths.push_back(utf8(path.wstring()));
    }
    return paths;
}

class Shots {
  public:
    Shots(gui_win32::DashboardWindow& window, PhotographingDialogs& dialogs, fs::path output,
          std::wstring suffix)
        : window_(window), dialogs_(dialogs), output_(std::move(output)), suffix_(suffix) {}

    void take(const wchar_t* name) { photograph(window_.handle(), file(name)); }
    fs::path file(const wchar_t* name) const { return output_ / (name + suffix_); }

    // A click as the mouse gives it; false when the window has no such control (a view not
    // painted natively yet).
    bool click(const char* name) {
        HWND control = find_control(window_.handle(), name);
        if (control == nullptr) {
            return false;
        }
        SendMessageW(control, BM_CLICK, 0, 0);
        pump();
        return true;
    }

    // The mouse resting on a control: the pointer is moved there and the control told.
    void hover(const char* name) {
        HWND control = find_control(window_.handle(), name);
        if (control == nullptr) {
            return;
        }
        RECT area;
        GetWindowRect(control, &area);
        SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
        POINT inside{(area.right - area.left) / 2, (area.bottom - area.top) / 2};
        SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
        pump();
    }
    void move_mouse_away() {
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        pump_until([] { return false; }, 100);
    }

    // A frame that scrolls, at its end.
    void scroll_to_end(const char* name) {
        HWND frame = find_control(window_.handle(), name);
        if (frame != nullptr && (GetWindowLongW(frame, GWL_STYLE) & WS_VSCROLL) != 0) {
            SendMessageW(frame, WM_VSCROLL, SB_BOTTOM, 0);
            pump();
        }
    }

    // Selects rows of a list, whichever control paints it.
    void select_rows(const char* name, std::initializer_list<int> rows) {
        HWND list = find_control(window_.handle(), name);
        if (list == nullptr) {
            return;
        }
        wchar_t kind[64] = {};
        GetClassNameW(list, kind, 64);
        for (int row : rows) {
            if (std::wstring_view(kind) == WC_LISTVIEWW) {
                ListView_SetItemState(list, row, LVIS_SELECTED, LVIS_SELECTED);
            } else {
                SendMessageW(list, LB_SETSEL, TRUE, row);
            }
        }
        pump();
    }

    // A run photographed while its progress is under way, with its result box, and after it.
    template <typename Model>
    void photograph_run(Model& run, const char* button, const wchar_t* prefix) {
        const size_t boxes_before = dialogs_.boxes_seen();
        dialogs_.expect_box(file((std::wstring(prefix) + L"_result").c_str()));
        if (!click(button)) {
            run.run();
        }
        if (!run.running()) {
            fail("the run of " + std::string(button) + " did not start");
            return;
        }
        pump_until([&] { return run.progress() >= 0.25 || !run.running(); }, 60000);
        take((std::wstring(prefix) + L"_running").c_str());
        if (!pump_until([&] { return dialogs_.boxes_seen() > boxes_before && !run.running(); },
                        120000)) {
            fail("the run of " + std::string(button) + " did not end with its box");
        }
        take((std::wstring(prefix) + L"_done").c_str());
    }

  private:
    gui_win32::DashboardWindow& window_;
    PhotographingDialogs& dialogs_;
    fs::path output_;
    std::wstring suffix_;
};

// Which faces the system draws the window's families with: "Segoe UI Variable Display"
// where it is installed, "Segoe UI" in its place otherwise (Wine has neither of them).
void report_fonts(HWND window) {
    HDC dc = GetDC(window);
    const wchar_t* display = gui_win32::display_font_family();
    if (std::wstring_view(display) != L"Segoe UI Variable Display") {
        std::fputs("font \"Segoe UI Variable Display\" is not installed\n", stderr);
    }
    for (const wchar_t* family : {display, L"Segoe UI"}) {
        HFONT font = gui_win32::create_font(window, 10, false, family);
        HGDIOBJ previous = SelectObject(dc, font);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        SelectObject(dc, previous);
        DeleteObject(font);
        std::fprintf(stderr, "font \"%s\" is drawn as \"%s\"\n", utf8(family).c_str(),
                     utf8(face).c_str());
        if (family == display && std::wstring_view(display) == L"Segoe UI") {
            break;
        }
    }
    ReleaseDC(window, dc);
}

fs::path scratch_folder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const fs::path folder =
        fs::path(temp) / (L"orvanta-screenshots-" + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(folder);
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = platform::utf8_arguments(argc, argv);
    if (arguments.size() < 3) {
        std::fputs("usage: orvanta_screenshots_win32 <output folder> <source folder>\n", stderr);
        return 2;
    }
    const fs::path output = wide(arguments[1]);
    const fs::path source = wide(arguments[2]);
    fs::create_directories(output);

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES |
                                                       ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);

    const fs::path base = scratch_folder();
    config::set_base_dir_for_testing(utf8(base.wstring()));
    config::open_log_file(utf8((base / L"Orvanta.log").wstring()));
    for (const wchar_t* image : {L"icon_pro.png", L"XL_light_table.png", L"XL_dark_table.png"}) {
        fs::copy_file(source / L"resources" / image, base / image,
                      fs::copy_options::overwrite_existing);
    }
    const std::string example = utf8((source / L"examples" / L"umsatz_2024.csv").wstring());

    PhotographingDialogs dialogs;
    const auto catalogue = styles::builtin_styles();
    const auto batch_inputs = make_inputs(base / L"Monatsberichte", "umsatz", 8, 150000);
    const auto merge_inputs = make_inputs(base / L"Filialen", "filiale", 4, 800000);
    const std::pair<const char*, const wchar_t*> views[] = {
        {"btn_single", L"single"},     {"btn_batch", L"batch"},     {"btn_merge", L"merge"},
        {"btn_settings", L"settings"}, {"btn_support", L"support"},
    };
    for (const char* language : {"de", "en"}) {
        for (const char* mode : {"Light", "Dark"}) {
            write_config(base, language, mode);
            auto window = std::make_unique<gui_win32::DashboardWindow>(
                gui_win32::WindowServices{dialogs, catalogue, [] { return false; }});
            if (window->handle() == nullptr) {
                fail("the window could not be opened: no display?");
                return 1;
            }
            SetWindowPos(window->handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
            ShowWindow(window->handle(), SW_SHOW);
            SetForegroundWindow(window->handle());
            pump();
            if (std::string(language) == "de" && mode[0] == 'L') {
                report_fonts(window->handle());
            }
            std::wstring suffix =
                L"_" + wide(language) + L"_" + (mode[0] == 'L' ? L"light" : L"dark") + L".png";
            Shots shots(*window, dialogs, output, suffix);
            auto& model = window->model();
            shots.move_mouse_away();
            for (const auto& [button, name] : views) {
                shots.click(button);
                shots.move_mouse_away();
                shots.take(name);
            }
            // The settings and help are taller than the window: their lower parts.
            shots.click("btn_settings");
            shots.scroll_to_end("frame_settings");
            shots.take(L"settings_scrolled");
            shots.click("btn_support");
            shots.scroll_to_end("frame_support");
            shots.take(L"support_bottom");

            // A navigation button under the mouse beside the one of the view shown.
            shots.click("btn_single");
            shots.hover("btn_batch");
            shots.take(L"nav_hover");
            shots.move_mouse_away();

            model.batch.list().add_unique(batch_inputs);
            shots.click("btn_batch");
            shots.photograph_run(model.batch, "btn_run_batch", L"batch");
            model.merge.list().add_unique(merge_inputs);
            // The last round's workbook goes first: replacing it would ask, and the shots answer
            // no.
            std::error_code no_file;
            fs::remove(base / L"Gesamt.xlsx", no_file);
            model.merge.set_target(utf8((base / L"Gesamt.xlsx").wstring()));
            shots.click("btn_merge");
            shots.photograph_run(model.merge, "btn_run_merge", L"merge");

            // A long list: its scroll bar, long paths shortened in the middle, several entries
            // selected.
            {
                const fs::path deep = base / L"Archiv" / L"Abteilung Vertrieb Nord" /
                                      L"Quartalsberichte 2024" / L"Zweites Halbjahr (korrigiert)";
                std::vector<std::string> many;
                for (int i = 1; i <= 40; ++i) {
                    many.push_back(utf8(
                        (deep / (L"bericht_filiale_" + std::to_wstring(i) + L".csv")).wstring()));
                }
                model.batch.clear();
                model.batch.list().add_unique(many);
                shots.click("btn_batch");
                shots.select_rows("batch_listbox", {2, 3, 5});
                shots.take(L"batch_long_list");
                model.batch.clear();
            }

            shots.click("btn_single");
            model.single.set_file_path(example);
            model.single.commit_file_path();
            shots.take(L"single_file");
            if (std::string(language) == "de") {
                // Emptied the way a user does it, with the clear button (which also empties the
                // preview); converting then asks for a file.
                shots.click("btn_clear");
                dialogs.expect_box(shots.file(L"box"));
                shots.click("btn_convert");
            }
            window.reset();
            pump();
        }
    }
    config::close_log();
    std::error_code ignored;
    fs::remove_all(base, ignored);
    CoUninitialize();
    // The script cannot see the exit status through the virtual desktop: a marker it left
    // behind tells it that every shot was taken.
    if (failures == 0) {
        fs::remove(output / L".incomplete", ignored);
    }
    return failures == 0 ? 0 : 1;
}
