#include "gui_win32/settings_view.hpp"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>

#include "gui_win32/controls.hpp"
#include "gui_win32/entry_frame.hpp"
#include "gui_win32/option_menu.hpp"
#include "gui_win32/owner_drawn.hpp"
#include "gui_win32/panel.hpp"
#include "gui_win32/switch_control.hpp"
#include "gui_win32/text_measure.hpp"

namespace gui_win32 {

namespace {

using config::StoredSettings;

enum Id : int {
    ID_LANGUAGE = SettingsView::FIRST_ID,
    ID_APPEARANCE,
    ID_DELIMITER,
    ID_ENCODING,
    ID_DETECT,
    ID_OUTPUT_DIR,
    ID_CHOOSE_FOLDER,
    ID_CLEAR_OUTPUT_DIR,
    ID_FIRST_SWITCH,                             // the five conversion switches
    ID_FIRST_INTEGRATION = ID_FIRST_SWITCH + 5,  // the three integration switches
};

constexpr int CONTROL_HEIGHT = 28;
constexpr int MENU_WIDTH = 140;
constexpr int ENTRY_WIDTH = 300;
constexpr int CHOOSE_WIDTH = 120;
constexpr int CLEAR_WIDTH = 30;

constexpr dashboard::IntegrationKind INTEGRATION_KINDS[] = {dashboard::IntegrationKind::Context,
                                                            dashboard::IntegrationKind::Desktop,
                                                            dashboard::IntegrationKind::StartMenu};

// A switch flips on every click: the second of a double click too.
bool flipped(int code) {
    return code == BN_CLICKED || code == BN_DOUBLECLICKED;
}

void set_text(HWND control, const std::string& text) {
    set_control_text(control, wide(text));
}

}  // namespace

SettingsView::SettingsView(HWND parent, dashboard::Dashboard& model) : model_(model) {
    page_ = create_scroll_page(parent, "frame_settings", "settings_content");
    names_.push_back({page_.frame, "nav_settings"});
    title_font_ = create_pixel_font(page_.frame, 24, true);
    text_font_ = create_font(page_.frame, 10, false);

    title_ = add_label(page_.content, "lbl_settings_title", "nav_settings");
    SendMessageW(title_, WM_SETFONT, reinterpret_cast<WPARAM>(title_font_), FALSE);

    container_ = create_panel(page_.content, "settings_container", L"");
    names_.push_back({container_, "nav_settings"});
    lbl_lang_ = add_label(container_, "lbl_lang", "lang_label");
    language_ = add_menu(container_, "combo_language", ID_LANGUAGE, "lang_label");
    set_menu_entries(language_, {"Deutsch", "English"});
    lbl_appearance_ = add_label(container_, "lbl_appearance", "label_appearance");
    appearance_ = add_menu(container_, "appearance_mode_menu", ID_APPEARANCE, "label_appearance");
    set_menu_entries(appearance_, {"Light", "Dark", "System"});

    struct SwitchEntry {
        const char* name;
        const char* text_key;
        config::SwitchSetting field;
    };
    const SwitchEntry conversion[] = {
        {"sw_explorer", "opt_explorer", &StoredSettings::auto_open_explorer},
        {"sw_open_file", "opt_open_file", &StoredSettings::auto_open_file},
        {"sw_header", "opt_header", &StoredSettings::header_cleaning},
        {"sw_freeze", "opt_freeze", &StoredSettings::freeze_top_row},
        {"sw_filter", "opt_filter", &StoredSettings::filtering},
    };
    int id = ID_FIRST_SWITCH;
    for (const auto& entry : conversion) {
        add_switch(switches_, container_, entry.name, entry.text_key, entry.field, id++);
    }

    lbl_delimiter_ = add_label(container_, "lbl_delimiter", "label_delimiter");
    delimiter_ = add_menu(container_, "combo_delimiter", ID_DELIMITER, "label_delimiter");
    lbl_encoding_ = add_label(container_, "lbl_encoding", "label_encoding");
    encoding_ = add_menu(container_, "combo_encoding", ID_ENCODING, "label_encoding");
    detect_ = create_switch(container_, "sw_detect_values", ID_DETECT);
    texts_.push_back({detect_, "opt_detect_values"});

    output_frame_ = create_panel(page_.content, "output_dir_frame", L"");
    names_.push_back({output_frame_, "label_output_dir"});
    lbl_output_dir_ = add_label(output_frame_, "lbl_output_dir", "label_output_dir");
    entry_output_dir_ = create_control(output_frame_, WC_EDITW, "entry_output_dir",
                                       WS_TABSTOP | ES_AUTOHSCROLL, ID_OUTPUT_DIR);
    frame_entry(entry_output_dir_);
    report_return_key(entry_output_dir_);
    SendMessageW(entry_output_dir_, WM_SETFONT, reinterpret_cast<WPARAM>(text_font_), FALSE);
    names_.push_back({entry_output_dir_, "label_output_dir"});
    choose_folder_ = create_control(output_frame_, WC_BUTTONW, "btn_choose_folder",
                                    WS_TABSTOP | BS_OWNERDRAW | BS_NOTIFY, ID_CHOOSE_FOLDER);
    track_hover(choose_folder_);
    texts_.push_back({choose_folder_, "btn_choose_folder"});
    // "X" says nothing to assistive technology: it is named for what it does.
    clear_output_dir_ =
        create_control(output_frame_, WC_BUTTONW, "btn_clear_output_dir",
                       WS_TABSTOP | BS_OWNERDRAW | BS_NOTIFY, ID_CLEAR_OUTPUT_DIR, L"X");
    track_hover(clear_output_dir_);
    names_.push_back({clear_output_dir_, "btn_clear_output_dir"});
    INITCOMMONCONTROLSEX tips{sizeof tips, ICC_TAB_CLASSES};
    InitCommonControlsEx(&tips);
    clear_tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, page_.frame, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = output_frame_;
    tool.uId = reinterpret_cast<UINT_PTR>(clear_output_dir_);
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(clear_tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));

    integ_frame_ = create_panel(page_.content, "integ_frame", L"");
    // Rounded as the preview's panel and the buttons are.
    round_panel(integ_frame_, VIEW_BUTTON_CORNER_RADIUS);
    names_.push_back({integ_frame_, "integ_frame"});
    integ_title_ = add_label(integ_frame_, "lbl_integ_title", "integ_frame");
    const SwitchEntry integration[] = {
        {"sw_integ_context", "opt_integ_context", &StoredSettings::integ_context},
        {"sw_integ_desktop", "opt_integ_desktop", &StoredSettings::integ_desktop},
        {"sw_integ_startmenu", "opt_integ_startmenu", &StoredSettings::integ_startmenu},
    };
    id = ID_FIRST_INTEGRATION;
    for (const auto& entry : integration) {
        add_switch(integration_, integ_frame_, entry.name, entry.text_key, entry.field, id++);
    }

    model_.window.on_settings_changed([this] { show_state(); });
    retranslate();
    recolor(model_.window.dark());
}

SettingsView::~SettingsView() {
    for (HFONT font : {title_font_, text_font_}) {
        DeleteObject(font);
    }
}

HWND SettingsView::add_label(HWND parent, const char* name, const char* text_key) {
    HWND label = create_control(parent, WC_STATICW, name, SS_LEFT | SS_NOPREFIX, 0);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(text_font_), FALSE);
    texts_.push_back({label, text_key});
    return label;
}

HWND SettingsView::add_menu(HWND parent, const char* name, int id, const char* name_key) {
    const int item_height = text_extent(parent, text_font_, L"Ag").cy + scaled(parent, 8);
    HWND menu = create_option_menu(parent, name, id, text_font_, item_height);
    names_.push_back({menu, name_key});
    return menu;
}

void SettingsView::add_switch(std::vector<Switch>& into, HWND parent, const char* name,
                              const char* text_key, config::SwitchSetting field, int id) {
    HWND control = create_switch(parent, name, id);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(text_font_), FALSE);
    texts_.push_back({control, text_key});
    into.push_back({control, text_key, field, id});
}

void SettingsView::retranslate() {
    const auto& window = model_.window;
    for (const auto& [control, key] : texts_) {
        set_text(control, window.tr(key));
    }
    for (const auto& [control, key] : names_) {
        set_accessible_name(control, wide(window.tr(key)));
    }
    std::wstring tip = wide(window.tr("btn_clear_output_dir"));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = output_frame_;
    tool.uId = reinterpret_cast<UINT_PTR>(clear_output_dir_);
    tool.lpszText = tip.data();
    SendMessageW(clear_tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    // The entry lists follow the language; the values shown and stored do not.
    set_menu_entries(delimiter_, model_.settings.delimiter_entries());
    set_menu_entries(encoding_, model_.settings.encoding_entries());
    show_state();
    layout();
}

void SettingsView::show_state() {
    // Setting texts from here sends change notifications that must not go back to the model.
    showing_state_ = true;
    const auto& settings = model_.window.settings();
    show_menu_value(language_, model_.window.language_label());
    show_menu_value(appearance_, settings.appearance_mode);
    show_menu_value(delimiter_, settings.delimiter_override);
    show_menu_value(encoding_, settings.encoding_override);
    for (const auto& group : {&switches_, &integration_}) {
        for (const auto& entry : *group) {
            if (switch_on(entry.control) != settings.*entry.field) {
                set_switch_on(entry.control, settings.*entry.field);
            }
        }
    }
    if (switch_on(detect_) != settings.detect_values) {
        set_switch_on(detect_, settings.detect_values);
    }
    set_entry_text(entry_output_dir_, model_.settings.output_directory_text());
    showing_state_ = false;
}

int SettingsView::menu_width(HWND menu) const {
    // As wide as its widest entry or value with room for the arrow, and never narrower than 140.
    int widest = text_extent(menu, text_font_, wide(menu_value(menu))).cx;
    for (const auto& entry : menu_entries(menu)) {
        widest = std::max(widest, static_cast<int>(text_extent(menu, text_font_, wide(entry)).cx));
    }
    return std::max(scaled(menu, MENU_WIDTH),
                    widest + scaled(menu, 16) + GetSystemMetrics(SM_CXVSCROLL));
}

void SettingsView::layout() {
    const auto s = [this](int length) { return scaled(page_.frame, length); };
    const int control_height = s(CONTROL_HEIGHT);
    const auto height_of = [this](HWND control) { return text_extent(control, text_font_).cy; };

    // Stacked from the top of a frame, each at the left with its padding around it.
    struct Placed {
        HWND control;
        int top;
        int width;
        int height;
        int above;
        int below;
    };
    const auto label_row = [&](HWND label) {
        const SIZE size = text_extent(label, text_font_);
        return Placed{label, 0, size.cx + s(2), size.cy, s(10), 0};
    };
    const auto menu_row = [&](HWND menu) {
        return Placed{menu, 0, menu_width(menu), control_height, 0, s(10)};
    };
    const auto switch_row = [&](HWND control, int above, int below) {
        const SIZE size = switch_size(control, text_font_);
        return Placed{control, 0, size.cx, size.cy, above, below};
    };
    const auto stack = [&](const std::vector<Placed>& rows, int& width) {
        int y = 0;
        width = 0;
        for (const auto& row : rows) {
            y += row.above;
            MoveWindow(row.control, s(20), y, row.width, row.height, TRUE);
            y += row.height + row.below;
            width = std::max(width, s(20) + row.width + s(20));
        }
        return y;
    };

    std::vector<Placed> general = {label_row(lbl_lang_), menu_row(language_),
                                   label_row(lbl_appearance_), menu_row(appearance_)};
    for (const auto& entry : switches_) {
        general.push_back(switch_row(entry.control, s(10), s(10)));
    }
    for (const auto& row : {label_row(lbl_delimiter_), menu_row(delimiter_),
                            label_row(lbl_encoding_), menu_row(encoding_)}) {
        general.push_back(row);
    }
    general.push_back(switch_row(detect_, s(10), s(10)));
    int general_width = 0;
    const int general_height = stack(general, general_width);

    std::vector<Placed> integration = {{integ_title_, 0,
                                        text_extent(integ_title_, text_font_).cx + s(2),
                                        height_of(integ_title_), s(10), s(5)}};
    for (size_t i = 0; i < integration_.size(); ++i) {
        const bool last = i + 1 == integration_.size();
        integration.push_back(switch_row(integration_[i].control, s(5), last ? s(15) : s(5)));
    }
    int integration_width = 0;
    const int integration_height = stack(integration, integration_width);

    // The output folder row: its label, then entry, choose and clear side by side.
    const SIZE output_label = text_extent(lbl_output_dir_, text_font_);
    const int output_width =
        std::max(static_cast<int>(output_label.cx) + s(2),
                 s(ENTRY_WIDTH) + s(10) + s(CHOOSE_WIDTH) + s(10) + s(CLEAR_WIDTH));
    MoveWindow(lbl_output_dir_, 0, 0, output_label.cx + s(2), output_label.cy, TRUE);
    const int row_top = output_label.cy + s(5);
    int x = 0;
    MoveWindow(entry_output_dir_, x, row_top, s(ENTRY_WIDTH), control_height, TRUE);
    x += s(ENTRY_WIDTH) + s(10);
    MoveWindow(choose_folder_, x, row_top, s(CHOOSE_WIDTH), control_height, TRUE);
    x += s(CHOOSE_WIDTH) + s(10);
    MoveWindow(clear_output_dir_, x, row_top, s(CLEAR_WIDTH), control_height, TRUE);
    const int output_height = row_top + control_height + s(5);

    // One column: as wide as its widest frame; the frames are stretched across it.
    const SIZE title = text_extent(title_, title_font_);
    const int column = std::max(
        {general_width, output_width, integration_width, static_cast<int>(title.cx) + s(2)});
    int y = s(20);
    MoveWindow(title_, s(20), y, column, title.cy, TRUE);
    y += title.cy + s(20);
    y += s(10);
    MoveWindow(container_, s(20), y, column, general_height, TRUE);
    y += general_height + s(10);
    y += s(20);
    MoveWindow(output_frame_, s(20), y, column, output_height, TRUE);
    y += output_height + s(20);
    y += s(20);
    MoveWindow(integ_frame_, s(20), y, column, integration_height, TRUE);
    y += integration_height + s(20);
    set_page_extent(page_, y);
}

void SettingsView::recolor(bool dark) {
    dark_ = dark;
    for (HWND frame : {page_.frame, page_.content, container_, output_frame_}) {
        set_panel_fill(frame, WINDOW_FILL.in(dark));
    }
    set_panel_fill(integ_frame_, PANEL_FILL.in(dark));
    for (HWND menu : {language_, appearance_, delimiter_, encoding_}) {
        // The opened list's scroll bar follows the appearance where Windows can.
        SetWindowTheme(menu, dark ? L"DarkMode_CFD" : nullptr, nullptr);
        set_menu_dark(menu, dark);
    }
    SetWindowTheme(entry_output_dir_, dark ? L"DarkMode_CFD" : nullptr, nullptr);
    repaint_entry_frame(entry_output_dir_);
    SetWindowTheme(page_.frame, dark ? L"DarkMode_Explorer" : nullptr, nullptr);
    RedrawWindow(page_.frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool SettingsView::command(int id, int code) {
    auto& settings = model_.settings;
    auto& window = model_.window;
    if (code == BN_SETFOCUS || code == CBN_SETFOCUS || code == EN_SETFOCUS) {
        // Tab walks through the whole page: the control it reaches is scrolled into view.
        if (HWND focused = GetFocus(); focused != nullptr && IsChild(page_.content, focused)) {
            scroll_into_view(page_, focused);
        }
    }
    switch (id) {
        case ID_LANGUAGE:
            if (const auto entry = chosen_entry(language_, code)) {
                if (!window.change_language(*entry)) {
                    show_state();
                }
            }
            return true;
        case ID_APPEARANCE:
            if (const auto entry = chosen_entry(appearance_, code)) {
                window.change_appearance(*entry);
                show_state();
            }
            return true;
        case ID_DELIMITER:
        case ID_ENCODING: {
            HWND menu = id == ID_DELIMITER ? delimiter_ : encoding_;
            if (const auto entry = chosen_entry(menu, code)) {
                settings.choose_override(id == ID_DELIMITER ? &StoredSettings::delimiter_override
                                                            : &StoredSettings::encoding_override,
                                         *entry);
                show_state();
            }
            return true;
        }
        case ID_DETECT:
            if (flipped(code)) {
                settings.set_value_detection(!switch_on(detect_));
                show_state();
            }
            return true;
        case ID_OUTPUT_DIR:
            if (code == EN_CHANGE && !showing_state_) {
                settings.set_output_directory_text(utf8(window_text(entry_output_dir_)));
            } else if (code == EN_KILLFOCUS || code == EN_RETURN_PRESSED) {
                settings.commit_output_directory();
            }
            return true;
        case ID_CHOOSE_FOLDER:
            if (code == BN_CLICKED) {
                settings.browse_output_directory();
            }
            return true;
        case ID_CLEAR_OUTPUT_DIR:
            if (code == BN_CLICKED) {
                settings.clear_output_directory();
            }
            return true;
        default:
            break;
    }
    for (const auto& entry : switches_) {
        if (entry.id == id) {
            if (flipped(code)) {
                settings.set_switch(entry.field, !switch_on(entry.control));
                show_state();
            }
            return true;
        }
    }
    for (size_t i = 0; i < integration_.size(); ++i) {
        if (integration_[i].id == id) {
            if (flipped(code)) {
                settings.set_integration(INTEGRATION_KINDS[i], !switch_on(integration_[i].control));
                show_state();
            }
            return true;
        }
    }
    return false;
}

bool SettingsView::draw_item(const DRAWITEMSTRUCT& item) {
    if (item.CtlType == ODT_COMBOBOX) {
        for (HWND menu : {language_, appearance_, delimiter_, encoding_}) {
            if (item.hwndItem == menu) {
                paint_menu_item(item, dark_);
                return true;
            }
        }
        return false;
    }
    if (item.hwndItem == choose_folder_ || item.hwndItem == clear_output_dir_) {
        const bool clear = item.hwndItem == clear_output_dir_;
        ButtonLook look =
            view_button_look(clear ? ButtonRole::Danger : ButtonRole::Plain, dark_, text_font_);
        look.parent_fill = panel_fill(GetParent(item.hwndItem));
        paint_button(item, look);
        return true;
    }
    if (item.hwndItem == detect_) {
        paint_switch(item, text_font_, panel_fill(GetParent(item.hwndItem)), dark_);
        return true;
    }
    for (const auto& group : {&switches_, &integration_}) {
        for (const auto& entry : *group) {
            if (entry.control == item.hwndItem) {
                paint_switch(item, text_font_, panel_fill(GetParent(item.hwndItem)), dark_);
                return true;
            }
        }
    }
    return false;
}

}  // namespace gui_win32
