/*
 * Builds the view for converting one file and handles what the user does in it. The path and the
 * design live in variables bound both ways to their controls, so a typed, browsed, dropped or
 * cleared path ends in the same place. A new path rebuilds the preview grid, while a change of
 * design or freeze setting is saved first and then only repaints it. The conversion checks the
 * path, saves the settings and then runs in the calling thread with the window's configuration.
 */
#include "gui/single_view.hpp"

#include <filesystem>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "config/paths.hpp"
#include "converter/conversion.hpp"
#include "gui/appearance.hpp"
#include "gui/commit_line_edit.hpp"
#include "gui/dashboard.hpp"
#include "gui/dialogs.hpp"
#include "gui/drop_paths.hpp"
#include "gui/panel.hpp"
#include "gui/plain_text.hpp"
#include "gui/view_parts.hpp"
#include "platform/files.hpp"
#include "styles/catalogue.hpp"
#include "styles/display_names.hpp"

namespace gui {

namespace {

// Shared by the path field, the design list and the custom design field, so that controls side by
// side start from the same height.
constexpr int CONTROL_HEIGHT = 28;
const char* const NOT_CSV_TEXT = "Bitte wählen Sie eine gültige CSV-Datei aus.";

// An empty path counts as missing without a look at the disk.
bool exists(const std::string& path) {
    return !path.empty() && !config::nothing_exists_at(config::path_from_utf8(path));
}

// Typing updates the variable, which calls back into this function. Setting the same text again
// would move the cursor to the end in the middle of a word, so equal text is left alone.
void show_text_in_entry(CommitLineEdit* entry, const std::string& value) {
    const QString text = qtext(value);
    if (entry->text() != text) {
        entry->setText(text);
    }
}

}  // namespace

// The order of the build calls matters: _update_style_combo needs the list and the field made by
// build_style_row, and _build_preview_grid needs preview_grid_ from build_preview_container. The
// grid layout must exist before all of them.
SingleView::SingleView(DashboardApp& app) : QFrame(&app), app_(app) {
    setObjectName("frame_single");
    app.keep_translated("nav_single", [this](const QString& text) { setAccessibleName(text); });
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    // Title, controls, preview and convert button take rows 0 to 3; only the preview grows with
    // the window.
    grid->setRowStretch(2, 1);

    grid->addWidget(make_view_title(app, this, "lbl_single_title", "nav_single"), 0, 0);

    auto* controls = new QWidget(this);
    controls->setObjectName("controls_frame");
    app.keep_translated("nav_single",
                        [controls](const QString& text) { controls->setAccessibleName(text); });
    auto* controls_layout = new QVBoxLayout(controls);
    controls_layout->setContentsMargins(20, 10, 20, 10);
    controls_layout->setSpacing(0);
    grid->addWidget(controls, 1, 0);
    build_path_row(controls);
    build_style_row(controls);
    _update_style_combo();
    build_preview_container();
    build_convert_button();
    _build_preview_grid();
}

// Adds its frame to the layout of `controls`, which must be set before the call. build_style_row
// relies on the same and lands below because it is called second.
void SingleView::build_path_row(QWidget* controls) {
    auto* path_frame = new QWidget(controls);
    path_frame->setObjectName("path_frame");
    app_.keep_translated("placeholder_csv", [path_frame](const QString& text) {
        path_frame->setAccessibleName(text);
    });
    auto* row = new QHBoxLayout(path_frame);
    row->setContentsMargins(0, 0, 0, 10);
    row->setSpacing(0);
    controls->layout()->addWidget(path_frame);

    file_entry_ = new CommitLineEdit(path_frame);
    file_entry_->setObjectName("file_entry");
    file_entry_->setFixedWidth(300);
    file_entry_->setMinimumHeight(CONTROL_HEIGHT);
    app_.keep_translated("placeholder_csv", [this](const QString& text) {
        file_entry_->setPlaceholderText(text);
        file_entry_->setAccessibleName(text);
    });
    // This direction carries a path set by browsing, dropping or clearing into the field.
    file_path_var.bind(
        [this](const std::string& value) { show_text_in_entry(file_entry_, value); });
    // textEdited fires for the user's typing only and not for setText, so the two directions do
    // not chase each other.
    connect(file_entry_, &QLineEdit::textEdited, this,
            [this](const QString& text) { file_path_var.set(utf8(text)); });
    // The preview follows a commit and not each key press, since a half-typed path would start
    // needless reads. Until then file_path_var can be ahead of the preview.
    file_entry_->on_commit([this] { _build_preview_grid(utf8(file_entry_->text())); });
    row->addWidget(file_entry_);
    row->addSpacing(10);

    auto* clear = make_view_button(app_, path_frame, "btn_clear", same_in_both("#991b1b"),
                                   same_in_both("#7f1d1d"));
    clear->setFixedWidth(30);
    clear->setText("X");
    clear->setAccessibleName("X");
    connect(clear, &QPushButton::clicked, this, [this] { _clear_single_file(); });
    row->addWidget(clear);
    row->addSpacing(10);

    auto* browse = make_view_button(app_, path_frame, "btn_browse", BUTTON_FILL, BUTTON_HOVER);
    browse->setMinimumWidth(100);
    app_.keep_button_translated(browse, "btn_browse");
    connect(browse, &QPushButton::clicked, this, [this] { _browse_file(); });
    row->addWidget(browse);
    row->addSpacing(20);
    row->addStretch(1);
}

void SingleView::build_style_row(QWidget* controls) {
    auto* style_frame = new QWidget(controls);
    style_frame->setObjectName("style_frame");
    app_.keep_translated("label_design", [style_frame](const QString& text) {
        style_frame->setAccessibleName(text);
    });
    auto* row = new QHBoxLayout(style_frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    controls->layout()->addWidget(style_frame);

    auto* label = new QLabel(style_frame);
    label->setObjectName("lbl_style");
    app_.keep_label_translated(label, "label_design");
    row->addWidget(label);
    row->addSpacing(10);

    combo_design_ = new QComboBox(style_frame);
    combo_design_->setObjectName("combo_design");
    combo_design_->setMinimumHeight(CONTROL_HEIGHT);
    combo_design_->setMinimumWidth(140);
    combo_design_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    app_.keep_translated("label_design",
                         [this](const QString& text) { combo_design_->setAccessibleName(text); });
    // findText gives -1 for a name that is not in the list; the selection then stays as it is. An
    // index already selected is not set again.
    design_var.bind([this](const std::string& name) {
        const int index = combo_design_->findText(qtext(name), Qt::MatchExactly);
        if (index >= 0 && index != combo_design_->currentIndex()) {
            combo_design_->setCurrentIndex(index);
        }
    });
    // textActivated comes only from a choice by the user, so filling the list or setting its index
    // from code does not save anything.
    connect(combo_design_, &QComboBox::textActivated, this, [this](const QString& text) {
        design_var.set(utf8(text));
        _on_style_change(text);
    });
    row->addWidget(combo_design_);

    entry_custom_design_ = new CommitLineEdit(style_frame);
    entry_custom_design_->setObjectName("entry_custom_design");
    entry_custom_design_->setFixedWidth(150);
    entry_custom_design_->setMinimumHeight(CONTROL_HEIGHT);
    entry_custom_design_->setPlaceholderText("z.B. TableStyleMedium 2");
    entry_custom_design_->setAccessibleName("z.B. TableStyleMedium 2");
    // Stays hidden unless the design is "custom_input"; _update_style_combo and _on_style_change
    // decide that.
    entry_custom_design_->hide();
    app_.custom_design_var.bind(
        [this](const std::string& value) { show_text_in_entry(entry_custom_design_, value); });
    // Each edit reaches the window's variable at once, but saving and repainting wait for the
    // commit.
    connect(entry_custom_design_, &QLineEdit::textEdited, this,
            [this](const QString& text) { app_.custom_design_var.set(utf8(text)); });
    entry_custom_design_->on_commit([this] { commit_custom_design(); });
    row->addSpacing(10);
    row->addWidget(entry_custom_design_);
    row->addStretch(1);
}

// Nests the parts as panel, scroll area, holder and cell grid. It leaves preview_grid_ with an
// empty grid layout, which _build_preview_grid later casts to and fills.
void SingleView::build_preview_container() {
    auto* container = new gui::Panel(this);  // QFrame::Panel would hide it
    container->setObjectName("preview_container");
    app_.keep_translated("label_preview",
                         [container](const QString& text) { container->setAccessibleName(text); });
    app_.keep_colored(
        [container](bool dark) { container->set_fill(*shown_color(PANEL_FILL, dark)); });
    auto* grid = new QGridLayout(container);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);
    static_cast<QGridLayout*>(layout())->addWidget(padded(container, 20, 10, 20, 10), 2, 0);

    auto* title = new QLabel(container);
    title->setObjectName("lbl_prev");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    title->setContentsMargins(0, 10, 0, 10);
    app_.keep_label_translated(title, "label_preview");
    grid->addWidget(title, 0, 0);

    // Six columns of 30 characters are wider than the window may be: the cells scroll instead of
    // widening the window.
    auto* scroller = new QScrollArea(container);
    scroller->setObjectName("preview_scroller");
    scroller->setFrameShape(QFrame::NoFrame);
    // The holder grows with the viewport but does not shrink below its minimum size, so wide
    // tables get scroll bars and narrow ones stay centred.
    scroller->setWidgetResizable(true);
    scroller->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    // Has no parent yet; setWidget below hands it to the scroll area, which then owns it.
    auto* holder = new QWidget;
    auto* holder_layout = new QVBoxLayout(holder);
    holder_layout->setContentsMargins(20, 0, 20, 20);
    preview_grid_ = new QWidget(holder);
    preview_grid_->setObjectName("preview_grid");
    app_.keep_translated("label_preview",
                         [this](const QString& text) { preview_grid_->setAccessibleName(text); });
    auto* cells = new QGridLayout(preview_grid_);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(0);
    // The alignment keeps the cell grid at its own size, and the stretch after it takes the
    // remaining height. Otherwise the few rows would be pulled apart to fill the panel.
    holder_layout->addWidget(preview_grid_, 0, Qt::AlignHCenter | Qt::AlignTop);
    holder_layout->addStretch(1);
    scroller->setWidget(holder);
    holder->setAutoFillBackground(false);  // setWidget turned it on; the panel shows through
    grid->addWidget(scroller, 1, 0);
}

void SingleView::build_convert_button() {
    auto* convert = make_view_button(app_, this, "btn_convert", same_in_both("#0078D4"),
                                     same_in_both("#005A9E"));
    convert->setFixedHeight(40);
    convert->setFont(display_font(convert->font(), true));
    app_.keep_button_translated(convert, "btn_convert");
    connect(convert, &QPushButton::clicked, this, [this] { _run_single_conversion(); });
    static_cast<QGridLayout*>(layout())->addWidget(padded(convert, 20, 20, 20, 20), 3, 0);
}

// Looks the record up from the configuration on each call and keeps no copy, so writing a new
// design id is enough for the next repaint to use it.
const styles::StyleRecord& SingleView::record_in_force() const {
    return styles::find_style_by_id(app_.catalogue(),
                                    styles::get_style_id_from_config(app_.config_data));
}

// Refills the list with names in the current language and selects the design in force. The names
// depend on the language, so the list has to be filled again when that changes.
void SingleView::_update_style_combo() {
    const std::string language = app_.language();
    QStringList names;
    for (const auto& record : app_.catalogue()) {
        names << qtext(styles::display_name(record, language));
    }
    combo_design_->clear();
    combo_design_->addItems(names);
    const auto style_id = styles::get_style_id_from_config(app_.config_data);
    // Filling an empty list selects its first entry, so the design in force has to be set after
    // the names are in.
    design_var.set(styles::display_name(record_in_force(), language));
    entry_custom_design_->setVisible(style_id == "custom_input");
}

// Turns the displayed name back into a record, using the same language the list was filled with. A
// name that matches no record changes and saves nothing, and only the repaint runs.
void SingleView::_on_style_change(const QString& selection) {
    if (const styles::StyleRecord* record = styles::find_style_by_display_name(
            app_.catalogue(), utf8(selection), app_.language())) {
        // The id is stored and not the name shown, so the saved choice survives a change of
        // language.
        app_.config_data["design_id"] = record->id;
        entry_custom_design_->setVisible(record->id == "custom_input");
        // When saving fails the preview keeps its old colours, although the id and the custom
        // field have already changed.
        if (!app_._save_config_delayed()) {
            return;
        }
    }
    _refresh_preview_grid();
}

// The text itself is already in the window's variable from the edits; what is left is to save and,
// if that worked, repaint.
void SingleView::commit_custom_design() {
    if (!app_._save_config_delayed()) {
        return;
    }
    _refresh_preview_grid();
}

// Follows the same order as a design change: no repaint unless the save worked. The file is not
// read again, because freezing changes only the header's underline.
void SingleView::_on_freeze_toggle() {
    if (!app_._save_config_delayed()) {
        return;
    }
    _refresh_preview_grid();
}

// Emptying the variable also empties the field through its binding. The preview needs its own
// call, because setting the field from code is not a commit.
void SingleView::_clear_single_file() {
    file_path_var.set("");
    _build_preview_grid();
}

void SingleView::_browse_file() {
    const QString chosen = app_.dialogs().open_file(
        &app_, QStringLiteral("CSV Dateien (*.csv);;Alle Dateien (%1)")
                   .arg(QString::fromLatin1(platform::all_files_pattern())));
    // An empty answer means the dialog was cancelled; the earlier path and preview stay.
    if (chosen.isEmpty()) {
        return;
    }
    const std::string path = utf8(chosen);
    // The dialog also offers all files, so the extension is checked here. A wrong one is refused
    // before the variable is touched, which leaves the earlier file in place.
    if (!has_csv_extension(path)) {
        app_.dialogs().error(&app_, "Fehler", NOT_CSV_TEXT);
        return;
    }
    file_path_var.set(path);
    _build_preview_grid(path);
}

// The list must not be empty, since front() is called without a test. With three files, the first
// is shown and the message then says that this view takes just one.
void SingleView::_on_files_dropped(const std::vector<std::string>& paths) {
    file_path_var.set(paths.front());
    _build_preview_grid(paths.front());
    if (paths.size() > 1) {
        app_.dialogs().information(&app_, app_.tr("info"), app_.tr("msg_single_mode_limit"));
    }
}

// Takes the path from the variable, so a typed path counts even before it is committed. Each check
// ends the run with its own message; a missing file is reported before a wrong extension.
void SingleView::_run_single_conversion() {
    const std::string path = file_path_var.get();
    if (!exists(path)) {
        app_.dialogs().warning(&app_, "Hinweis",
                               "Bitte wählen Sie zuerst eine existierende Datei aus.");
        return;
    }
    if (!has_csv_extension(path)) {
        app_.dialogs().error(&app_, "Fehler", NOT_CSV_TEXT);
        return;
    }
    // The conversion does not start with settings that could not be saved.
    if (!app_._save_config_delayed()) {
        return;
    }
    // Passed on to the conversion to receive the number of sheets; it starts at 1, the value for
    // which the extra sentence below is left out.
    size_t sheets = 1;
    const auto output = converter::run_conversion(path, &app_.config_data, sheets);
    // Without an output path no message is shown from here. With one, only the file name appears:
    // a result at out/list.xlsx is reported as list.xlsx, and 3 sheets add the sentence that the
    // table continues over 3 sheets.
    if (output) {
        const std::string name = config::path_to_utf8(config::path_from_utf8(*output).filename());
        QString text = "Datei erfolgreich konvertiert!\n\n" + qtext(name);
        if (sheets > 1) {
            text += qtext("\n\nDie Tabelle ist länger als ein Excel-Blatt und geht auf " +
                          std::to_string(sheets) + " Blättern weiter.");
        }
        app_.dialogs().information(&app_, "Erfolg", text);
    }
}

}  // namespace gui
