#include "gui_win32/help_view.hpp"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "config/log.hpp"
#include "gui_win32/controls.hpp"
#include "gui_win32/images.hpp"
#include "gui_win32/owner_drawn.hpp"
#include "gui_win32/panel.hpp"
#include "gui_win32/text_measure.hpp"

namespace gui_win32 {

namespace {

enum Id : int {
    ID_MAIL = HelpView::FIRST_ID,
};

constexpr int MAIL_HEIGHT = 40;
constexpr int MAIL_MIN_WIDTH = 140;
// A picture far taller than any screen (a damaged file claiming 1 x 100000 pixels) would need
// gigabytes once widened to 600; it counts as unreadable instead.
constexpr int MAX_DISPLAY_HEIGHT = 16384;

// Texts are shown as they stand: the table's "\n" breaks become the lines Windows draws.
std::wstring shown_lines(const std::string& text) {
    std::wstring lines;
    for (wchar_t c : wide(text)) {
        if (c == L'\n') {
            lines += L"\r\n";
        } else {
            lines += c;
        }
    }
    return lines;
}

}  // namespace

HelpView::HelpView(HWND parent, dashboard::Dashboard& model) : model_(model) {
    page_ = create_scroll_page(parent, "frame_support", "support_content");
    names_.push_back({page_.frame, "nav_help"});
    title_font_ = create_pixel_font(page_.frame, 24, true);
    faq_font_ = create_pixel_font(page_.frame, 14, false, L"Segoe UI");
    heading_font_ = create_pixel_font(page_.frame, 18, true);
    guide_font_ = create_pixel_font(page_.frame, 13, false, L"Segoe UI");
    button_font_ = create_font(page_.frame, 10, true, display_font_family());

    title_ =
        create_control(page_.content, WC_STATICW, "lbl_support_title", SS_LEFT | SS_NOPREFIX, 0);
    SendMessageW(title_, WM_SETFONT, reinterpret_cast<WPARAM>(title_font_), FALSE);
    texts_.push_back({title_, "nav_help"});

    container_ = create_panel(page_.content, "support_container", L"");
    names_.push_back({container_, "nav_help"});
    faq_ = add_text("lbl_faq", "faq_content", faq_font_);
    guide_title_ =
        add_text("lbl_custom_design_help_title", "label_custom_design_help", heading_font_);
    guide_ = add_text("lbl_custom_design_content", "custom_design_content", guide_font_);
    load_illustration();
    mail_ = create_control(container_, WC_BUTTONW, "btn_mail",
                           WS_TABSTOP | BS_OWNERDRAW | BS_NOTIFY, ID_MAIL);
    track_hover(mail_);
    texts_.push_back({mail_, "btn_send_support_mail"});

    retranslate();
    recolor(model_.window.dark());
}

HelpView::~HelpView() {
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(light_image_), static_cast<HGDIOBJ>(dark_image_),
                           static_cast<HGDIOBJ>(title_font_), static_cast<HGDIOBJ>(faq_font_),
                           static_cast<HGDIOBJ>(heading_font_), static_cast<HGDIOBJ>(guide_font_),
                           static_cast<HGDIOBJ>(button_font_)}) {
        if (object != nullptr) {
            DeleteObject(object);
        }
    }
}

HWND HelpView::add_text(const char* name, const char* text_key, HFONT font) {
    HWND label = create_control(container_, WC_STATICW, name, SS_LEFT | SS_NOPREFIX, 0);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    texts_.push_back({label, text_key});
    return label;
}

void HelpView::load_illustration() {
    const auto files = model_.help.illustration_files();
    if (!files) {
        return;  // not installed: no picture, and nothing to tell
    }
    std::string failure;
    const auto size = image_pixel_size(files->light);
    if (!size) {
        failure = files->light + " ist kein lesbares Bild";
    } else if (!image_pixel_size(files->dark)) {
        failure = files->dark + " ist kein lesbares Bild";
    } else {
        const auto shown = dashboard::help_image_display_size(size->cx, size->cy);
        if (shown.height <= 0 || shown.height > MAX_DISPLAY_HEIGHT) {
            failure = fmt::format("{} lässt sich nicht in der Breite 600 zeigen ({} x {} Pixel)",
                                  files->light, size->cx, size->cy);
        } else {
            // Both at the light picture's display size, whatever the dark one's proportions.
            image_size_ = {scaled(container_, shown.width), scaled(container_, shown.height)};
            light_image_ = load_png(files->light, image_size_.cx, image_size_.cy);
            dark_image_ = load_png(files->dark, image_size_.cx, image_size_.cy);
            if (light_image_ == nullptr || dark_image_ == nullptr) {
                failure = (light_image_ == nullptr ? files->light : files->dark) +
                          " ist kein lesbares Bild";
            }
        }
    }
    if (!failure.empty()) {
        config::log_error("Fehler beim Laden der Design-Hilfegrafik: " + failure);
        for (HBITMAP* image : {&light_image_, &dark_image_}) {
            if (*image != nullptr) {
                DeleteObject(*image);
                *image = nullptr;
            }
        }
        return;
    }
    illustration_ =
        create_control(container_, WC_STATICW, "lbl_custom_design_image", SS_OWNERDRAW, 0);
    names_.push_back({illustration_, "label_custom_design_help"});
}

void HelpView::retranslate() {
    const auto& window = model_.window;
    for (const auto& [control, key] : texts_) {
        set_control_text(control, shown_lines(window.tr(key)));
    }
    for (const auto& [control, key] : names_) {
        set_accessible_name(control, wide(window.tr(key)));
    }
    layout();
}

void HelpView::layout() {
    const auto s = [this](int length) { return scaled(page_.frame, length); };
    struct Row {
        HWND control;
        SIZE size;
        int above;
        int below;
    };
    const auto text_size = [&s](HWND label, HFONT font) {
        SIZE size = text_extent(label, font);
        size.cx += s(2);  // room for the last letter's overhang
        return size;
    };
    const SIZE mail_text = text_extent(mail_, button_font_);
    std::vector<Row> rows = {
        {faq_, text_size(faq_, faq_font_), s(20), s(20)},
        {guide_title_, text_size(guide_title_, heading_font_), s(10), s(5)},
        {guide_, text_size(guide_, guide_font_), 0, s(10)},
    };
    if (illustration_ != nullptr) {
        rows.push_back({illustration_, image_size_, s(10), s(10)});
    }
    rows.push_back(
        {mail_,
         {std::max(s(MAIL_MIN_WIDTH), static_cast<int>(mail_text.cx) + s(24)), s(MAIL_HEIGHT)},
         s(20),
         s(20)});
    int y = 0;
    int width = 0;
    for (const auto& row : rows) {
        y += row.above;
        MoveWindow(row.control, s(20), y, row.size.cx, row.size.cy, TRUE);
        y += row.size.cy + row.below;
        width = std::max(width, s(20) + static_cast<int>(row.size.cx) + s(20));
    }
    const int container_height = y;

    const SIZE title = text_extent(title_, title_font_);
    y = s(20);
    MoveWindow(title_, s(20), y, title.cx + s(2), title.cy, TRUE);
    y += title.cy + s(20);
    y += s(10);
    MoveWindow(container_, s(20), y, width, container_height, TRUE);
    y += container_height + s(10);
    set_page_extent(page_, y);
}

void HelpView::recolor(bool dark) {
    dark_ = dark;
    for (HWND frame : {page_.frame, page_.content, container_}) {
        set_panel_fill(frame, WINDOW_FILL.in(dark));
    }
    RedrawWindow(page_.frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool HelpView::command(int id, int code) {
    if (id == ID_MAIL) {
        if (code == BN_CLICKED) {
            model_.help.open_support();
        } else if (code == BN_SETFOCUS) {
            scroll_into_view(page_, mail_);  // reached by Tab below the page's edge
        }
        return true;
    }
    return false;
}

bool HelpView::draw_item(const DRAWITEMSTRUCT& item) {
    if (item.hwndItem == illustration_ && illustration_ != nullptr) {
        HBRUSH fill = CreateSolidBrush(WINDOW_FILL.in(dark_));
        FillRect(item.hDC, &item.rcItem, fill);
        DeleteObject(fill);
        draw_bitmap(item.hDC, dark_ ? dark_image_ : light_image_, 0, 0);
        return true;
    }
    if (item.hwndItem == mail_) {
        paint_button(item, view_button_look(ButtonRole::Accent, dark_, button_font_));
        return true;
    }
    return false;
}

}  // namespace gui_win32
