#include "gui/dashboard.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>

#include <fmt/format.h>

#include "config/config.hpp"
#include "config/invalid_config.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "config/translations.hpp"
#include "gui/appearance.hpp"
#include "gui/background_runs.hpp"
#include "gui/batch_view.hpp"
#include "gui/color_scheme.hpp"
#include "gui/csv_list_box.hpp"
#include "gui/dialogs.hpp"
#include "gui/drop_paths.hpp"
#include "gui/merge_view.hpp"
#include "gui/placeholder_view.hpp"
#include "gui/plain_text.hpp"
#include "gui/single_view.hpp"
#include "gui/support_view.hpp"

namespace gui {

DashboardApp::DashboardApp(DashboardServices services)
    : config_data(config::get_config()),
      var_auto_explorer(config::setting_bool(config_data, "auto_open_explorer", true)),
      var_auto_file(config::setting_bool(config_data, "auto_open_file", false)),
      var_header(config::setting_bool(config_data, "header_cleaning", true)),
      var_freeze(config::setting_bool(config_data, "freeze_top_row", true)),
      var_filter(config::setting_bool(config_data, "filtering", true)),
      path_var(config::setting_text(config_data, "output_directory", "")),
      var_delimiter(config::setting_text(config_data, "delimiter_override", "Auto")),
      var_encoding(config::setting_text(config_data, "encoding_override", "Auto")),
      var_integ_context(config::setting_bool(config_data, "integ_context", false)),
      var_integ_desktop(config::setting_bool(config_data, "integ_desktop", false)),
      var_integ_startmenu(config::setting_bool(config_data, "integ_startmenu", false)),
      custom_design_var(config::setting_text(config_data, "custom_design", "")),
      services_(services),
      runs_(std::make_unique<BackgroundRuns>()) {
    use_fusion_style();
    setObjectName("dashboard");
    setWindowTitle("Orvanta Premium");
    setAccessibleName("Orvanta Premium");
    resize(1000, 650);
    setMinimumSize(980, 550);

    load_window_icon();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);

    apply_appearance_mode(qtext(config::setting_text(config_data, "appearance_mode", "System")));
    build_sidebar();
    build_views();
    select_frame("Einzeln");
    _update_listbox_colors();
    install_drop_hook();
}

DashboardApp::~DashboardApp() {
    stop_runs_and_wait();
}

void DashboardApp::closeEvent(QCloseEvent* event) {
    // A run must not outlive the window: stopped now, it removes its temporary files and leaves
    // no half-written workbook.
    runs_->request_stop();
    QWidget::closeEvent(event);
}

void DashboardApp::stop_runs_and_wait() {
    runs_->request_stop();
    runs_->wait();
}

QString DashboardApp::tr(std::string_view key) const {
    return qtext(config::translate(language(), key));
}

std::string DashboardApp::language() const {
    return config::setting_text(config_data, "language", "de");
}

void DashboardApp::load_window_icon() {
    const std::string path = config::get_resource_path("icon_pro.png");
    if (config::nothing_exists_at(config::path_from_utf8(path))) {
        return;
    }
    const QPixmap icon(qtext(path));
    if (icon.isNull()) {
        config::log_error(
            fmt::format("Fehler beim Laden des App-Icons: {} ist kein lesbares Bild", path));
        return;
    }
    setWindowIcon(QIcon(icon));
}

void DashboardApp::build_views() {
    single_view_ = new SingleView(*this);
    register_frame("Einzeln", single_view_, [this](const std::vector<std::string>& paths) {
        single_view_->_on_files_dropped(paths);
    });
    batch_view_ = new BatchView(*this);
    batch_listbox = batch_view_->list();
    register_frame("Batch", batch_view_, [this](const std::vector<std::string>& paths) {
        batch_view_->add_dropped(paths);
    });
    merge_view_ = new MergeView(*this);
    merge_listbox = merge_view_->list();
    register_frame("Merge", merge_view_, [this](const std::vector<std::string>& paths) {
        merge_view_->add_dropped(paths);
    });
    register_frame("Einstellungen", new PlaceholderView(*this, "frame_settings",
                                                        "lbl_settings_title", "nav_settings"));
    support_view_ = new SupportView(*this);
    register_frame("Support", support_view_);
}

void DashboardApp::register_frame(
    const QString& name, QWidget* frame,
    std::function<void(const std::vector<std::string>&)> drop_receiver) {
    frame->setParent(this);
    frame->hide();
    frames.emplace_back(name, frame);
    if (drop_receiver) {
        drop_receivers_.emplace_back(name, std::move(drop_receiver));
    }
}

void DashboardApp::select_frame(const QString& name) {
    current_view = name;
    style_nav_buttons();
    auto* grid = static_cast<QGridLayout*>(layout());
    for (auto& [view, frame] : frames) {
        grid->removeWidget(frame);
        frame->hide();
    }
    for (auto& [view, frame] : frames) {
        if (view == name) {
            grid->addWidget(frame, 0, 1);
            frame->show();
        }
    }
}

void DashboardApp::keep_translated(std::string key, std::function<void(const QString&)> apply) {
    apply(tr(key));
    translated_.emplace_back(std::move(key), std::move(apply));
}

void DashboardApp::keep_label_translated(QLabel* label, std::string key) {
    label->setTextFormat(Qt::PlainText);
    keep_translated(std::move(key), [label](const QString& text) {
        label->setText(text);
        label->setAccessibleName(text);
    });
}

void DashboardApp::keep_button_translated(QAbstractButton* button, std::string key) {
    keep_translated(std::move(key), [button](const QString& text) {
        button->setText(without_shortcut_marks(text));
        button->setAccessibleName(text);
    });
}

void DashboardApp::keep_colored(std::function<void(bool dark)> apply) {
    apply(dark_);
    colored_.push_back(std::move(apply));
}

void DashboardApp::apply_appearance_mode(const QString& mode) {
    if (mode == "Light") {
        dark_ = false;
    } else if (mode == "Dark") {
        dark_ = true;
    } else {
        dark_ = services_.color_scheme.prefers_dark();
    }
    apply_palette(dark_);
    for (auto& apply : colored_) {
        apply(dark_);
    }
}

void DashboardApp::change_appearance_mode_event(const QString& new_appearance_mode) {
    apply_appearance_mode(new_appearance_mode);
    config_data["appearance_mode"] = utf8(new_appearance_mode);
    if (!_save_config_delayed()) {
        return;
    }
    _update_listbox_colors(new_appearance_mode);
    single_view_->_refresh_preview_grid();
}

void DashboardApp::_update_listbox_colors(std::optional<QString> mode) {
    const QString shown = !mode || *mode == "System" ? effective_appearance() : *mode;
    const bool light = shown.compare("light", Qt::CaseInsensitive) == 0;
    for (QListWidget* list : {batch_listbox, merge_listbox}) {
        if (!list) {
            continue;
        }
        QPalette palette = list->palette();
        palette.setColor(QPalette::Base, QColor(light ? "#ffffff" : "#2b2b2b"));
        palette.setColor(QPalette::Text, QColor(light ? "#000000" : "#eeeeee"));
        palette.setColor(QPalette::Highlight, QColor("#1f538d"));
        list->setPalette(palette);
    }
}

void DashboardApp::_on_lang_change(const QString& new_lang_label) {
    config_data["language"] = new_lang_label == "Deutsch" ? "de" : "en";
    if (!_save_config_delayed()) {
        return;
    }
    retranslate_ui();
    single_view_->_update_style_combo();
}

void DashboardApp::retranslate_ui() {
    setWindowTitle("Orvanta Premium");
    for (auto& [key, apply] : translated_) {
        apply(tr(key));
    }
    single_view_->_build_preview_grid(single_view_->file_path_var.get());
}

void DashboardApp::keep_invalid_settings_file() {
    if (!checked_settings_file_) {
        config::preserve_invalid_config();
        checked_settings_file_ = true;
    }
}

bool DashboardApp::_save_config_delayed() {
    config_data["auto_open_explorer"] = var_auto_explorer.get();
    config_data["auto_open_file"] = var_auto_file.get();
    config_data["header_cleaning"] = var_header.get();
    config_data["freeze_top_row"] = var_freeze.get();
    config_data["filtering"] = var_filter.get();
    config_data["output_directory"] = path_var.get();
    config_data["delimiter_override"] = var_delimiter.get();
    config_data["encoding_override"] = var_encoding.get();
    config_data["integ_context"] = var_integ_context.get();
    config_data["integ_desktop"] = var_integ_desktop.get();
    config_data["integ_startmenu"] = var_integ_startmenu.get();
    config_data["custom_design"] = custom_design_var.get();
    try {
        keep_invalid_settings_file();
        config::save_config(config_data);
        return true;
    } catch (const std::exception& e) {
        config::log_error(
            fmt::format("Einstellungen konnten nicht gespeichert werden: {}", e.what()));
        services_.dialogs.error(
            this, "Fehler",
            qtext(fmt::format("Die Einstellungen konnten nicht in config.json gespeichert "
                              "werden:\n{}\n\nDie Änderung gilt bis zum Schließen des Fensters.",
                              e.what())));
        return false;
    }
}

void DashboardApp::install_drop_hook() {
    setAcceptDrops(true);
    qApp->installEventFilter(this);
}

bool DashboardApp::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return QWidget::eventFilter(watched, event);
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget))) {
        return QWidget::eventFilter(watched, event);
    }
    // Taken here for every widget of the window, so that no entry pastes a file name as text.
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* mime = drop->mimeData();
    if (!mime || !mime->hasFormat("text/uri-list")) {
        return QWidget::eventFilter(watched, event);
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        const QByteArray payload = mime->data("text/uri-list");
        _on_drop(paths_from_uri_list(
            std::string_view(payload.constData(), static_cast<std::size_t>(payload.size()))));
    }
    return true;
}

void DashboardApp::_on_drop(const std::vector<std::string>& filenames) {
    if (filenames.empty()) {
        return;
    }
    std::vector<std::string> decoded;
    decoded.reserve(filenames.size());
    for (const auto& raw : filenames) {
        decoded.push_back(decode_dropping_invalid(raw));
    }
    const auto csv_paths = collect_csv_paths(decoded);
    if (!csv_paths.empty()) {
        route_dropped(csv_paths);
    }
}

void DashboardApp::route_dropped(const std::vector<std::string>& csv_paths) {
    const QString view = current_view;
    for (auto& [name, receiver] : drop_receivers_) {
        if (name != view) {
            continue;
        }
        receiver(csv_paths);
        if (view == "Batch" || view == "Merge") {
            select_frame(view);
        }
        return;
    }
}

}  // namespace gui
