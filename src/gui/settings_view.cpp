/*
 * Builds the scrollable settings page and ties its controls to the application's variables, the
 * saved config and the desktop integration. The constructor puts a grid on a content widget, and
 * the three build methods then each add one row below the title, so the grid must exist before
 * they run. Callbacks bound to a variable bring its value to the control, while signals raised by
 * the user write the variable first and save or act afterwards. Changed reading overrides also
 * rebuild the preview, and a failed integration change can turn its switch back.
 */
#include "gui/settings_view.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/reading_options.hpp"
#include "config/settings.hpp"
#include "gui/appearance.hpp"
#include "gui/commit_line_edit.hpp"
#include "gui/dashboard.hpp"
#include "gui/dialogs.hpp"
#include "gui/option_menu.hpp"
#include "gui/panel.hpp"
#include "gui/plain_text.hpp"
#include "gui/shell_integration.hpp"
#include "gui/single_view.hpp"
#include "gui/switch_button.hpp"
#include "gui/view_parts.hpp"

namespace gui {

namespace {

constexpr int CONTROL_HEIGHT = 28;
constexpr int MENU_WIDTH = 140;

QStringList qtexts(const std::vector<std::string>& texts) {
    QStringList list;
    for (const auto& text : texts) {
        list << qtext(text);
    }
    return list;
}

// A widget packed from the top of `stack`, kept to its own width at the left, with the padding
// around it in a box of its own (the stack has no spacing of its own).
void stack_left(QVBoxLayout* stack, QWidget* widget, int left, int top, int right, int bottom) {
    // The box is created under the widget's present parent. Adding the widget to the box's layout
    // then makes the box its parent, so later lookups from the container must search recursively,
    // as findChild does by default.
    auto* box = new QWidget(widget->parentWidget());
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    layout->addWidget(widget, 0, Qt::AlignLeft);
    stack->addWidget(box);
}

}  // namespace

SettingsView::SettingsView(DashboardApp& app) : QScrollArea(&app), app_(app) {
    setObjectName("frame_settings");
    app.keep_translated("nav_settings", [this](const QString& text) { setAccessibleName(text); });
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Created without a parent because setWidget, called once the page is built, hands ownership
    // to the scroll area.
    auto* content = new QWidget;
    content->setObjectName("settings_content");
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // No row or column takes spare space: the settings stay at the top left as they are.
    grid->setColumnStretch(1, 1);
    // The title and the three sections fill rows 0 to 3 of column 0. Row 4 and column 1 stay empty
    // and absorb what is left when the content is resized with the viewport; a new section needs
    // this stretch row moved down.
    grid->setRowStretch(4, 1);

    QWidget* title = make_view_title(app, content, "lbl_settings_title", "nav_settings");
    // Relies on make_view_title returning a widget that already has a layout.
    title->layout()->setContentsMargins(20, 20, 20, 20);
    grid->addWidget(title, 0, 0);

    build_general(content);
    build_output_row(content);
    build_integration_group(content);
    setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turned it on; the window shows through
    viewport()->setAutoFillBackground(false);
}

void SettingsView::add_label(QWidget* parent, QVBoxLayout* stack, const char* object_name,
                             const char* text_key) {
    auto* label = new QLabel(parent);
    label->setObjectName(object_name);
    app_.keep_label_translated(label, text_key);
    stack_left(stack, label, 20, 10, 20, 0);
}

// The menu comes back without entries or connections; the caller adds both. Its bottom padding of
// 10 pairs with the top padding of 10 that add_label puts above the label.
OptionMenu* SettingsView::add_menu(QWidget* parent, QVBoxLayout* stack, const char* object_name) {
    auto* menu = new OptionMenu(parent);
    menu->setObjectName(object_name);
    menu->setMinimumWidth(MENU_WIDTH);
    menu->setMinimumHeight(CONTROL_HEIGHT);
    stack_left(stack, menu, 20, 0, 20, 10);
    return menu;
}

// Links button and variable in both directions. The variable is captured by reference and must
// therefore outlive the button. Callers that need more than the variable updated connect their own
// clicked handler afterwards; Qt runs direct connections in the order they were made, so those
// handlers already read the new state.
SwitchButton* SettingsView::add_switch(QWidget* parent, QVBoxLayout* stack, const char* object_name,
                                       const char* text_key, BoolVar& variable, int top,
                                       int bottom) {
    auto* button = new SwitchButton(parent);
    button->setObjectName(object_name);
    app_.keep_translated(text_key, [button](const QString& text) {
        button->setText(text);
        button->setAccessibleName(text);
        // A translated text can have another width, so the layout has to ask for the size hint
        // again.
        button->updateGeometry();
    });
    app_.keep_colored([button](bool dark) { button->set_dark(dark); });
    variable.bind([button](bool on) {
        // After a click the button already has the state being reported, so only changes made in
        // code, such as a reverted integration switch, reach setChecked. That call does not emit
        // clicked, so the update does not come back as user input.
        if (button->isChecked() != on) {
            button->setChecked(on);
        }
    });
    // clicked() comes from the user only; the variable takes the new state before any handler.
    connect(button, &QAbstractButton::clicked, this, [&variable](bool on) { variable.set(on); });
    stack_left(stack, button, 20, top, 20, bottom);
    return button;
}

void SettingsView::build_general(QWidget* content) {
    auto* container = new QWidget(content);
    container->setObjectName("settings_container");
    app_.keep_translated("nav_settings",
                         [container](const QString& text) { container->setAccessibleName(text); });
    auto* stack = new QVBoxLayout(container);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The cast depends on the constructor having installed a QGridLayout on content; the other two
    // build methods depend on it as well.
    static_cast<QGridLayout*>(content->layout())
        ->addWidget(padded(container, 20, 10, 20, 10), 1, 0);

    add_label(container, stack, "lbl_lang", "lang_label");
    // Only the exact code "de" becomes "Deutsch"; a stored "en" or "fr" shows "English". The
    // variable holds the menu entry, not the language code.
    var_language.set(config::setting_text(app_.config_data, "language", "de") == "de" ? "Deutsch"
                                                                                      : "English");
    OptionMenu* language = add_menu(container, stack, "combo_language");
    language->set_entries({"Deutsch", "English"});
    app_.keep_translated("lang_label",
                         [language](const QString& text) { language->setAccessibleName(text); });
    var_language.bind([language](const std::string& value) { language->show_value(qtext(value)); });
    // textActivated is emitted for a choice by the user, not when code changes the current entry,
    // so show_value cannot start another language change. The variable is set first so that
    // _on_lang_change runs with the new value in place.
    connect(language, &QComboBox::textActivated, this, [this](const QString& text) {
        var_language.set(utf8(text));
        app_._on_lang_change(text);
    });

    add_label(container, stack, "lbl_appearance", "label_appearance");
    OptionMenu* appearance = add_menu(container, stack, "appearance_mode_menu");
    appearance->set_entries({"Light", "Dark", "System"});
    app_.keep_translated("label_appearance", [appearance](const QString& text) {
        appearance->setAccessibleName(text);
    });
    connect(appearance, &QComboBox::textActivated, this,
            [this](const QString& text) { app_.change_appearance_mode_event(text); });
    // This menu has no bound variable, so the saved mode is shown once here, after the entries
    // exist. Showing it does not emit textActivated, and so building the page does not run the
    // appearance change handler.
    appearance->show_value(
        qtext(config::setting_text(app_.config_data, "appearance_mode", "System")));

    add_switch(container, stack, "sw_explorer", "opt_explorer", app_.var_auto_explorer, 10, 10);
    add_switch(container, stack, "sw_open_file", "opt_open_file", app_.var_auto_file, 10, 10);
    add_switch(container, stack, "sw_header", "opt_header", app_.var_header, 10, 10);
    add_switch(container, stack, "sw_freeze", "opt_freeze", app_.var_freeze, 10, 10);
    add_switch(container, stack, "sw_filter", "opt_filter", app_.var_filter, 10, 10);
    // The buttons are found by the object names given to add_switch, so a renamed switch must be
    // renamed here too. sw_freeze is left out because its click goes to the single view instead of
    // directly to a save.
    for (const char* name : {"sw_explorer", "sw_open_file", "sw_header", "sw_filter"}) {
        connect(container->findChild<SwitchButton*>(name), &QAbstractButton::clicked, this,
                [this] { app_._save_config_delayed(); });
    }
    connect(container->findChild<SwitchButton*>("sw_freeze"), &QAbstractButton::clicked, this,
            [this] { app_.single_view()._on_freeze_toggle(); });

    add_label(container, stack, "lbl_delimiter", "label_delimiter");
    OptionMenu* delimiter = add_menu(container, stack, "combo_delimiter");
    app_.var_delimiter.bind(
        [delimiter](const std::string& value) { delimiter->show_value(qtext(value)); });
    // Setting the variable comes before _on_override_change, because that method saves the config
    // and should save the new choice. The encoding menu follows the same order.
    connect(delimiter, &QComboBox::textActivated, this, [this](const QString& text) {
        app_.var_delimiter.set(utf8(text));
        _on_override_change();
    });

    add_label(container, stack, "lbl_encoding", "label_encoding");
    OptionMenu* encoding = add_menu(container, stack, "combo_encoding");
    app_.var_encoding.bind(
        [encoding](const std::string& value) { encoding->show_value(qtext(value)); });
    connect(encoding, &QComboBox::textActivated, this, [this](const QString& text) {
        app_.var_encoding.set(utf8(text));
        _on_override_change();
    });

    // The entry lists follow the language; the values shown and stored do not.
    app_.keep_translated("opt_auto_detect", [this, delimiter, encoding](const QString&) {
        // The translated text is ignored: the key serves only to run this callback, and the
        // entries are computed from the current language.
        delimiter->set_entries(qtexts(config::delimiter_menu_entries(app_.language())));
        encoding->set_entries(qtexts(config::encoding_menu_entries(app_.language())));
    });
    app_.keep_translated("label_delimiter",
                         [delimiter](const QString& text) { delimiter->setAccessibleName(text); });
    app_.keep_translated("label_encoding",
                         [encoding](const QString& text) { encoding->setAccessibleName(text); });
}

// Adds the output folder row. Typing, the folder picker and the clear button all write path_var,
// which keeps the entry and the variable in step whichever one changed.
void SettingsView::build_output_row(QWidget* content) {
    auto* row_frame = new QWidget(content);
    row_frame->setObjectName("output_dir_frame");
    app_.keep_translated("label_output_dir",
                         [row_frame](const QString& text) { row_frame->setAccessibleName(text); });
    auto* stack = new QVBoxLayout(row_frame);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    static_cast<QGridLayout*>(content->layout())
        ->addWidget(padded(row_frame, 20, 20, 20, 20), 2, 0);

    auto* label = new QLabel(row_frame);
    label->setObjectName("lbl_output_dir");
    app_.keep_label_translated(label, "label_output_dir");
    stack->addWidget(label, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 5, 0, 5);
    row->setSpacing(0);
    stack->addLayout(row);

    entry_output_dir_ = new CommitLineEdit(row_frame);
    entry_output_dir_->setObjectName("entry_output_dir");
    entry_output_dir_->setFixedWidth(300);
    entry_output_dir_->setMinimumHeight(CONTROL_HEIGHT);
    app_.keep_translated("label_output_dir", [this](const QString& text) {
        entry_output_dir_->setAccessibleName(text);
    });
    app_.path_var.bind([this](const std::string& value) {
        const QString text = qtext(value);
        // While the user types, the entry already holds the text that comes back from path_var.
        // Calling setText then would move the cursor to the end, for example after an insertion in
        // the middle of a path.
        if (entry_output_dir_->text() != text) {
            entry_output_dir_->setText(text);
        }
    });
    // textEdited is not emitted by setText, so a path set by the picker or the clear button does
    // not loop back through here.
    connect(entry_output_dir_, &QLineEdit::textEdited, this,
            [this](const QString& text) { app_.path_var.set(utf8(text)); });
    // Typing changes only the variable; the save waits for the commit instead of running on each
    // keystroke.
    entry_output_dir_->on_commit([this] { app_._save_config_delayed(); });
    row->addWidget(entry_output_dir_);
    row->addSpacing(10);

    auto* choose =
        make_view_button(app_, row_frame, "btn_choose_folder", BUTTON_FILL, BUTTON_HOVER);
    choose->setFixedWidth(120);
    app_.keep_button_translated(choose, "btn_choose_folder");
    connect(choose, &QPushButton::clicked, this, [this] { _browse_out_path(); });
    row->addWidget(choose);
    row->addSpacing(10);

    auto* clear = make_view_button(app_, row_frame, "btn_clear_output_dir", same_in_both("#991b1b"),
                                   same_in_both("#7f1d1d"));
    clear->setFixedWidth(30);
    clear->setText("X");
    clear->setAccessibleName("X");
    // Clearing changes the text from code and is no edit by the user, so it has to request the
    // save itself.
    connect(clear, &QPushButton::clicked, this, [this] {
        app_.path_var.set("");
        app_._save_config_delayed();
    });
    row->addWidget(clear);
    row->addStretch(1);
}

void SettingsView::build_integration_group(QWidget* content) {
    auto* group = new gui::Panel(content);  // QFrame::Panel would hide it
    group->setObjectName("integ_frame");
    app_.keep_translated("integ_frame",
                         [group](const QString& text) { group->setAccessibleName(text); });
    // The result is dereferenced without a check, so PANEL_FILL must yield a colour in both modes
    // and cannot be transparent.
    app_.keep_colored([group](bool dark) { group->set_fill(*shown_color(PANEL_FILL, dark)); });
    auto* stack = new QVBoxLayout(group);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    static_cast<QGridLayout*>(content->layout())->addWidget(padded(group, 20, 20, 20, 20), 3, 0);

    auto* title = new QLabel(group);
    title->setObjectName("lbl_integ_title");
    app_.keep_label_translated(title, "integ_frame");
    stack_left(stack, title, 20, 10, 20, 5);

    // One row of the table below. variable is a reference to the application's own variable, and
    // kind must be one of the strings _on_integ_toggle compares against, since it ignores others.
    // bottom is the padding under the switch, larger for the last one to close the panel.
    struct Switch {
        const char* name;
        const char* text_key;
        BoolVar& variable;
        const char* kind;
        int bottom;
    };
    const Switch switches[] = {
        {"sw_integ_context", "opt_integ_context", app_.var_integ_context, "context", 5},
        {"sw_integ_desktop", "opt_integ_desktop", app_.var_integ_desktop, "desktop", 5},
        {"sw_integ_startmenu", "opt_integ_startmenu", app_.var_integ_startmenu, "startmenu", 15},
    };
    for (const auto& entry : switches) {
        SwitchButton* button =
            add_switch(group, stack, entry.name, entry.text_key, entry.variable, 5, entry.bottom);
        // The click arrives long after this function has returned, so the lambda keeps its own
        // copy of the string and no reference to the local table.
        const std::string kind = entry.kind;
        connect(button, &QAbstractButton::clicked, this, [this, kind] { _on_integ_toggle(kind); });
    }
}

// Runs after a delimiter or encoding choice. When the save fails it returns early and the preview
// stays as it was, still matching the options on disk.
void SettingsView::_on_override_change() {
    // The preview's reader takes the overrides from config.json, so they must be there first.
    if (!app_._save_config_delayed()) {
        return;
    }
    app_.single_view()._build_preview_grid(app_.single_view().file_path_var.get());
}

void SettingsView::_browse_out_path() {
    const QString folder = app_.dialogs().existing_directory(&app_);
    // An empty answer leaves the path and the config unchanged.
    if (folder.isEmpty()) {
        return;
    }
    // The bound callback shows the new path in the entry.
    app_.path_var.set(utf8(folder));
    app_._save_config_delayed();
}

// The switch's first clicked handler has already stored the wanted state in the variable, so this
// method reads it from there. kind selects both that variable and the matching ShellIntegration
// method; an unknown kind returns before anything is saved or changed.
void SettingsView::_on_integ_toggle(const std::string& kind) {
    BoolVar* variable = nullptr;
    // A pointer to member function lets the three kinds share the save, call and failure steps
    // below.
    integration::Outcome (ShellIntegration::*operation)(bool) = nullptr;
    if (kind == "context") {
        variable = &app_.var_integ_context;
        operation = &ShellIntegration::set_context_menu;
    } else if (kind == "desktop") {
        variable = &app_.var_integ_desktop;
        operation = &ShellIntegration::set_desktop;
    } else if (kind == "startmenu") {
        variable = &app_.var_integ_startmenu;
        operation = &ShellIntegration::set_startmenu;
    } else {
        return;
    }
    // The choice is on disk before the desktop is touched; a failed save leaves the desktop alone.
    if (!app_._save_config_delayed()) {
        return;
    }
    const integration::Outcome outcome = (app_.shell_integration().*operation)(variable->get());
    if (outcome.succeeded) {
        return;
    }
    app_.dialogs().error(&app_, "Fehler", qtext(integration::failure_text(outcome.error)));
    // The switch and the setting show what is really in place, not what was asked for.
    if (outcome.in_place != variable->get()) {
        // Say the desktop switch is turned on and set_desktop(true) fails with in_place false: the
        // config already holds true, so the variable goes back to false, the bound callback
        // unchecks the switch, and a second save corrects the file. If in_place equals the wanted
        // state despite the failure, neither is needed. Setting the variable emits no clicked
        // signal, so this method is not entered again.
        variable->set(outcome.in_place);
        app_._save_config_delayed();
    }
}

}  // namespace gui
