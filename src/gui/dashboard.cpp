#include "gui/dashboard.hpp"

#include <QApplication>
#include <QDropEvent>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMimeData>
#include <QTranslator>

#include <fmt/format.h>

#include "config/config.hpp"
#include "config/log.hpp"
#include "config/paths.hpp"
#include "dashboard/drop_paths.hpp"
#include "dashboard/shell_integration.hpp"
#include "gui/accessibility.hpp"
#include "gui/views/batch_view.hpp"
#include "gui/views/merge_view.hpp"
#include "gui/views/settings_view.hpp"
#include "gui/views/single_view.hpp"
#include "gui/views/support_view.hpp"
#include "gui/widgets/appearance.hpp"
#include "gui/widgets/color_scheme.hpp"
#include "gui/widgets/plain_text.hpp"

namespace gui {

DashboardApp::DashboardApp(DashboardServices services)
    : services_(std::move(services)), interaction_(*this, services_.dialogs) {
    use_fusion_style();
    install_accessibility();
    setObjectName("dashboard");
    setWindowTitle("Orvanta Premium");
    setAccessibleName("Orvanta Premium");
    resize(1000, 650);
    setMinimumSize(980, 550);

    model_ = std::make_unique<dashboard::Dashboard>(
        config::get_config(), interaction_,
        services_.shell_integration ? *services_.shell_integration
                                    : dashboard::system_shell_integration(),
        services_.catalogue, [this] { return services_.color_scheme.prefers_dark(); },
        services_.batch_engine, services_.merge_engine, services_.preview_reader);
    auto& window = model_->window;
    host_ = std::make_unique<ViewHost>(
        [&window](std::string_view key) { return qtext(window.tr(key)); }, window.dark());

    load_window_icon();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);

    apply_palette(window.dark());
    build_sidebar();
    build_views();
    window.on_view_changed([this] { show_current_view(); });
    window.on_appearance_changed([this] { apply_appearance(); });
    // Under "System" the window follows the desktop's switch between light and dark at once.
    services_.color_scheme.on_change([this] { model_->window.desktop_appearance_changed(); });
    load_qt_translations();
    window.on_language_changed([this] {
        setWindowTitle("Orvanta Premium");
        load_qt_translations();
        host_->retranslate();
    });
    show_current_view();

    setAcceptDrops(true);
    qApp->installEventFilter(this);
}

DashboardApp::~DashboardApp() {
    services_.color_scheme.on_change(nullptr);
    if (qt_translations_) {
        QCoreApplication::removeTranslator(qt_translations_.get());
    }
    stop_runs_and_wait();
    // The widgets go while the model they report to is still there: an entry with the focus
    // commits its text as it loses it, and QWidget would delete the children only after the
    // members.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void DashboardApp::closeEvent(QCloseEvent* event) {
    model_->close_window();
    QWidget::closeEvent(event);
}

void DashboardApp::stop_runs_and_wait() {
    model_->stop_runs_and_wait();
}

void DashboardApp::load_qt_translations() {
    // Qt's own texts (the file dialogs, the boxes' buttons) in the window's language: German
    // unless the window is English, as the window's own texts fall back to German.
    const bool german = model_->window.language() != "en";
    if (german == qt_translations_german_ && qt_translations_) {
        return;
    }
    if (qt_translations_) {
        QCoreApplication::removeTranslator(qt_translations_.get());
        qt_translations_.reset();
    }
    qt_translations_german_ = german;
    if (!german) {
        return;
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        config::log_warning(
            "Qt-Übersetzungen (qtbase_de) nicht gefunden: Qts eigene Dialoge bleiben englisch");
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    qt_translations_ = std::move(translator);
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
    single_view_ = new SingleView(model_->single, *host_, this);
    batch_view_ = new BatchView(model_->batch, *host_, this);
    merge_view_ = new MergeView(model_->merge, *host_, this);
    settings_view_ = new SettingsView(model_->window, model_->settings, *host_, this);
    support_view_ = new SupportView(model_->help, *host_, this);
    frames_ = {{dashboard::View::Single, single_view_},
               {dashboard::View::Batch, batch_view_},
               {dashboard::View::Merge, merge_view_},
               {dashboard::View::Settings, settings_view_},
               {dashboard::View::Support, support_view_}};
    for (auto& [view, frame] : frames_) {
        frame->hide();
    }
}

void DashboardApp::show_current_view() {
    const dashboard::View current = model_->window.current_view();
    style_nav_buttons();
    auto* grid = static_cast<QGridLayout*>(layout());
    for (auto& [view, frame] : frames_) {
        grid->removeWidget(frame);
        frame->hide();
    }
    for (auto& [view, frame] : frames_) {
        if (view == current) {
            grid->addWidget(frame, 0, 1);
            frame->show();
        }
    }
}

void DashboardApp::apply_appearance() {
    const bool dark = model_->window.dark();
    apply_palette(dark);
    host_->recolor(dark);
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
    const auto dragged_paths = [mime] {
        const QByteArray payload = mime->data("text/uri-list");
        return dashboard::paths_from_uri_list(
            std::string_view(payload.constData(), static_cast<std::size_t>(payload.size())));
    };
    if (type == QEvent::Drop) {
        drag_mime_ = nullptr;
        const std::vector<std::string> paths = dragged_paths();
        if (!model_->takes_drop(paths)) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        model_->receive_drop(paths);
        return true;
    }
    // The cursor tells before the drop whether it would be taken: on the settings and help
    // views, and for files that hold no CSV file, it shows "no drop".
    if (type == QEvent::DragEnter || drag_mime_ != mime ||
        drag_view_ != model_->window.current_view()) {
        drag_mime_ = mime;
        drag_view_ = model_->window.current_view();
        drag_taken_ = model_->takes_drop(dragged_paths());
    }
    if (drag_taken_) {
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
    } else {
        drop->setDropAction(Qt::IgnoreAction);
        drop->ignore();
    }
    return true;
}

}  // namespace gui
