/*
 * Builds the settings page and ties each control to one saved setting. For every control a builder
 * adds a function to shows_ that copies the saved value onto the widget, and a signal handler that
 * passes a user's change to the window model or the settings model. When the window model reports
 * changed settings, show_state runs all these functions, so the page shows what is stored and not
 * what was last clicked. The builders must therefore run before the first show_state, and they
 * need the content's grid to exist already.
 */
#include "gui/views/settings_view.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dashboard/settings_model.hpp"
#include "dashboard/window_model.hpp"
#include "gui/widgets/appearance.hpp"
#include "gui/widgets/commit_line_edit.hpp"
#include "gui/widgets/option_menu.hpp"
#include "gui/widgets/panel.hpp"
#include "gui/widgets/plain_text.hpp"
#include "gui/widgets/switch_button.hpp"
#include "gui/widgets/view_host.hpp"
#include "gui/widgets/view_parts.hpp"

namespace gui {

namespace {

using config::StoredSettings;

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
    auto* box = new QWidget(widget->parentWidget());
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    // The alignment keeps the widget at its preferred width; without it the layout would stretch
    // it across the column.
    layout->addWidget(widget, 0, Qt::AlignLeft);
    stack->addWidget(box);
}

}  // namespace

SettingsView::SettingsView(dashboard::WindowModel& window, dashboard::SettingsModel& model,
                           ViewHost& host, QWidget* parent)
    : QScrollArea(parent), window_(window), model_(model), host_(host) {
    setObjectName("frame_settings");
    host.accessible_name(this, "nav_settings");
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    auto* content = new QWidget;
    content->setObjectName("settings_content");
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // No row or column takes spare space: the settings stay at the top left as they are.
    grid->setColumnStretch(1, 1);
    // Column 1 and row 4 hold no widget; they soak up the space left over beside and below rows 0
    // to 3.
    grid->setRowStretch(4, 1);

    QWidget* title = make_view_title(host, content, "lbl_settings_title", "nav_settings");
    title->layout()->setContentsMargins(20, 20, 20, 20);
    grid->addWidget(title, 0, 0);

    // Each builder fetches the grid back from `content` with a cast to QGridLayout, so the grid
    // has to be in place before these calls.
    build_general(content);
    build_output_row(content);
    build_integration_group(content);
    setWidget(content);
    content->setAutoFillBackground(false);  // setWidget turned it on; the window shows through
    // The viewport is a widget of its own and would otherwise paint its background over the
    // window's.
    viewport()->setAutoFillBackground(false);

    // The callback is set on the window model, which holds the settings, so a change made
    // elsewhere than on this page is painted too.
    window_.on_settings_changed([this] { show_state(); });
    show_state();
}

// Runs the functions in the order the builders added them. Each reads the saved value afresh, so
// running them all after a single change does no harm.
void SettingsView::show_state() {
    for (const auto& show : shows_) {
        show();
    }
}

void SettingsView::add_label(QWidget* parent, QVBoxLayout* stack, const char* object_name,
                             const char* text_key) {
    auto* label = new QLabel(parent);
    label->setObjectName(object_name);
    host_.label_text(label, text_key);
    stack_left(stack, label, 20, 10, 20, 0);
}

// Returns the menu empty and unconnected: the caller sets the entries, adds the function that
// shows the saved value and connects the user's choice.
OptionMenu* SettingsView::add_menu(QWidget* parent, QVBoxLayout* stack, const char* object_name) {
    auto* menu = new OptionMenu(parent);
    menu->setObjectName(object_name);
    menu->setMinimumWidth(MENU_WIDTH);
    menu->setMinimumHeight(CONTROL_HEIGHT);
    stack_left(stack, menu, 20, 0, 20, 10);
    return menu;
}

// Makes a switch whose text follows the language and whose colours follow the appearance. Reading
// and storing the setting is left to the caller, as the switches go to different model methods.
SwitchButton* SettingsView::add_switch(QWidget* parent, QVBoxLayout* stack, const char* object_name,
                                       const char* text_key, int top, int bottom) {
    auto* button = new SwitchButton(parent);
    button->setObjectName(object_name);
    host_.keep_translated(text_key, [button](const QString& text) {
        button->setText(text);
        button->setAccessibleName(text);
        // A translated text can be longer or shorter, so the layout is told to ask for the
        // switch's size again.
        button->updateGeometry();
    });
    host_.keep_colored([button](bool dark) { button->set_dark(dark); });
    stack_left(stack, button, 20, top, 20, bottom);
    return button;
}

// Stacks the controls from top to bottom in the order they are made here, so moving a block also
// moves it on screen.
void SettingsView::build_general(QWidget* content) {
    auto* container = new QWidget(content);
    container->setObjectName("settings_container");
    host_.accessible_name(container, "nav_settings");
    auto* stack = new QVBoxLayout(container);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    static_cast<QGridLayout*>(content->layout())
        ->addWidget(padded(container, 20, 10, 20, 10), 1, 0);

    add_label(container, stack, "lbl_lang", "lang_label");
    OptionMenu* language = add_menu(container, stack, "combo_language");
    language->set_entries({"Deutsch", "English"});
    host_.accessible_name(language, "lang_label");
    shows_.push_back([this, language] { language->show_value(qtext(window_.language_label())); });
    // By the time textActivated() arrives the menu already shows the pick. If the model refuses
    // the language, the saved label is put back: with "Deutsch" saved and "English" refused, the
    // menu returns to "Deutsch". When the change goes through there is nothing to undo.
    connect(language, &QComboBox::textActivated, this, [this, language](const QString& text) {
        if (!window_.change_language(utf8(text))) {
            language->show_value(qtext(window_.language_label()));
        }
    });

    add_label(container, stack, "lbl_appearance", "label_appearance");
    OptionMenu* appearance = add_menu(container, stack, "appearance_mode_menu");
    // These texts are not translated, as the picked entry itself is passed to the window model and
    // the saved text is what show_value gets.
    appearance->set_entries({"Light", "Dark", "System"});
    host_.accessible_name(appearance, "label_appearance");
    shows_.push_back(
        [this, appearance] { appearance->show_value(qtext(window_.settings().appearance_mode)); });
    connect(appearance, &QComboBox::textActivated, this,
            [this](const QString& text) { window_.change_appearance(utf8(text)); });

    struct Switch {
        const char* name;
        const char* text_key;
        // Pointer to a member of the settings, which lets one loop serve all five switches: the
        // sw_freeze row reads and sets freeze_top_row through it.
        config::SwitchSetting field;
    };
    for (const Switch& entry :
         {Switch{"sw_explorer", "opt_explorer", &StoredSettings::auto_open_explorer},
          Switch{"sw_open_file", "opt_open_file", &StoredSettings::auto_open_file},
          Switch{"sw_header", "opt_header", &StoredSettings::header_cleaning},
          Switch{"sw_freeze", "opt_freeze", &StoredSettings::freeze_top_row},
          Switch{"sw_filter", "opt_filter", &StoredSettings::filtering}}) {
        SwitchButton* button = add_switch(container, stack, entry.name, entry.text_key, 10, 10);
        // Copied because `entry` lives only as long as the loop, while both lambdas below are kept
        // and called later.
        const auto field = entry.field;
        shows_.push_back([this, button, field] {
            // Compares first, so a switch that is already right is not set again each time some
            // other setting changes.
            if (button->isChecked() != window_.settings().*field) {
                button->setChecked(window_.settings().*field);
            }
        });
        // clicked() comes from the user only.
        connect(button, &QAbstractButton::clicked, this,
                [this, field](bool on) { model_.set_switch(field, on); });
    }

    struct Override {
        const char* label_name;
        const char* label_key;
        const char* menu_name;
        config::TextSetting field;
    };
    // Collected in table order, delimiter first and encoding second; the language callback below
    // depends on these positions.
    std::vector<OptionMenu*> menus;
    for (const Override& entry : {Override{"lbl_delimiter", "label_delimiter", "combo_delimiter",
                                           &StoredSettings::delimiter_override},
                                  Override{"lbl_encoding", "label_encoding", "combo_encoding",
                                           &StoredSettings::encoding_override}}) {
        add_label(container, stack, entry.label_name, entry.label_key);
        OptionMenu* menu = add_menu(container, stack, entry.menu_name);
        host_.accessible_name(menu, entry.label_key);
        const auto field = entry.field;
        // Shows the stored text as it is, so the menu has to accept a value in the form in which
        // choose_override stored it.
        shows_.push_back(
            [this, menu, field] { menu->show_value(qtext(window_.settings().*field)); });
        connect(menu, &QComboBox::textActivated, this,
                [this, field](const QString& text) { model_.choose_override(field, utf8(text)); });
        menus.push_back(menu);
    }
    // The entry lists follow the language; the values shown and stored do not.
    host_.keep_translated("opt_auto_detect", [this, menus](const QString&) {
        menus[0]->set_entries(qtexts(model_.delimiter_entries()));
        menus[1]->set_entries(qtexts(model_.encoding_entries()));
    });

    // Stands outside the loop of switches because its change goes to set_value_detection and not
    // to set_switch.
    SwitchButton* detect =
        add_switch(container, stack, "sw_detect_values", "opt_detect_values", 10, 10);
    shows_.push_back([this, detect] {
        if (detect->isChecked() != window_.settings().detect_values) {
            detect->setChecked(window_.settings().detect_values);
        }
    });
    connect(detect, &QAbstractButton::clicked, this,
            [this](bool on) { model_.set_value_detection(on); });
}

// Builds the output folder's label, entry and two buttons. Typing, browsing and clearing all go
// through the model, and the entry is filled again from the model's text.
void SettingsView::build_output_row(QWidget* content) {
    auto* row_frame = new QWidget(content);
    row_frame->setObjectName("output_dir_frame");
    host_.accessible_name(row_frame, "label_output_dir");
    auto* stack = new QVBoxLayout(row_frame);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    static_cast<QGridLayout*>(content->layout())
        ->addWidget(padded(row_frame, 20, 20, 20, 20), 2, 0);

    auto* label = new QLabel(row_frame);
    label->setObjectName("lbl_output_dir");
    host_.label_text(label, "label_output_dir");
    stack->addWidget(label, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 5, 0, 5);
    row->setSpacing(0);
    stack->addLayout(row);

    entry_output_dir_ = new CommitLineEdit(row_frame);
    entry_output_dir_->setObjectName("entry_output_dir");
    entry_output_dir_->setFixedWidth(300);
    entry_output_dir_->setMinimumHeight(CONTROL_HEIGHT);
    host_.accessible_name(entry_output_dir_, "label_output_dir");
    shows_.push_back([this] {
        const QString text = qtext(model_.output_directory_text());
        // An equal text is not set again, since setText() would move the cursor to the end while
        // the user is still typing.
        if (entry_output_dir_->text() != text) {
            entry_output_dir_->setText(text);
        }
    });
    // Typing and committing are separate steps: each edit passes the text so far to the model, and
    // the commit handler below tells the model that the entry is finished. A half-typed path thus
    // reaches the model without being committed.
    connect(entry_output_dir_, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_.set_output_directory_text(utf8(text)); });
    entry_output_dir_->on_commit([this] { model_.commit_output_directory(); });
    row->addWidget(entry_output_dir_);
    row->addSpacing(10);

    auto* choose =
        make_view_button(host_, row_frame, "btn_choose_folder", BUTTON_FILL, BUTTON_HOVER);
    choose->setFixedWidth(120);
    host_.button_text(choose, "btn_choose_folder");
    connect(choose, &QPushButton::clicked, this, [this] { model_.browse_output_directory(); });
    row->addWidget(choose);
    row->addSpacing(10);

    auto* clear = make_view_button(host_, row_frame, "btn_clear_output_dir",
                                   same_in_both("#991b1b"), same_in_both("#7f1d1d"));
    clear->setFixedWidth(30);
    // A fixed sign in every language, so it is set directly and not through the host's translated
    // button text.
    clear->setText("X");
    clear->setAccessibleName("X");
    connect(clear, &QPushButton::clicked, this, [this] { model_.clear_output_directory(); });
    row->addWidget(clear);
    row->addStretch(1);
}

// Builds the panel with the shell integration switches. They differ from the general ones in that
// a click names a kind of integration to the model, while the saved field is used just for showing
// the state.
void SettingsView::build_integration_group(QWidget* content) {
    auto* group = new gui::Panel(content);  // QFrame::Panel would hide it
    group->setObjectName("integ_frame");
    host_.accessible_name(group, "integ_frame");
    // The dereference relies on PANEL_FILL naming a colour for both the light and the dark
    // appearance.
    host_.keep_colored([group](bool dark) { group->set_fill(*shown_color(PANEL_FILL, dark)); });
    auto* stack = new QVBoxLayout(group);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    static_cast<QGridLayout*>(content->layout())->addWidget(padded(group, 20, 20, 20, 20), 3, 0);

    auto* title = new QLabel(group);
    title->setObjectName("lbl_integ_title");
    host_.label_text(title, "integ_frame");
    stack_left(stack, title, 20, 10, 20, 5);

    struct Switch {
        const char* name;
        const char* text_key;
        config::SwitchSetting field;
        dashboard::IntegrationKind kind;
        // Space under the switch: 5 between neighbours, 15 after the last one to set it off from
        // the panel's lower edge.
        int bottom;
    };
    const Switch switches[] = {
        {"sw_integ_context", "opt_integ_context", &StoredSettings::integ_context,
         dashboard::IntegrationKind::Context, 5},
        {"sw_integ_desktop", "opt_integ_desktop", &StoredSettings::integ_desktop,
         dashboard::IntegrationKind::Desktop, 5},
        {"sw_integ_startmenu", "opt_integ_startmenu", &StoredSettings::integ_startmenu,
         dashboard::IntegrationKind::StartMenu, 15},
    };
    for (const auto& entry : switches) {
        SwitchButton* button =
            add_switch(group, stack, entry.name, entry.text_key, 5, entry.bottom);
        const auto field = entry.field;
        const auto kind = entry.kind;
        // Shows the saved field and not the click, so when a requested change is not saved, the
        // next run of show_state sets the switch back.
        shows_.push_back([this, button, field] {
            if (button->isChecked() != window_.settings().*field) {
                button->setChecked(window_.settings().*field);
            }
        });
        // The handler takes `kind` and not `field`: the model gets a request for an integration
        // and not a settings field to write.
        connect(button, &QAbstractButton::clicked, this,
                [this, kind](bool on) { model_.set_integration(kind, on); });
    }
}

}  // namespace gui
