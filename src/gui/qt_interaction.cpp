#include "gui/qt_interaction.hpp"

#include <QFileInfo>
#include <QMetaObject>
#include <QStringList>
#include <QWidget>

#include "gui/dialogs.hpp"
#include "gui/widgets/plain_text.hpp"
#include "platform/desktop.hpp"

namespace gui {

namespace {

// "CSV Dateien (*.csv);;Alle Dateien (*)"
QString qt_filters(const std::vector<dashboard::FileFilter>& filters) {
    QStringList parts;
    for (const auto& filter : filters) {
        parts << qtext(filter.name + " (" + filter.pattern + ")");
    }
    return parts.join(";;");
}

std::optional<std::string> chosen(const QString& answer) {
    if (answer.isEmpty()) {
        return std::nullopt;
    }
    return utf8(answer);
}

}  // namespace

void QtInteraction::show_box(dashboard::BoxKind kind, const std::string& title,
                             const std::string& text) {
    const Dialogs::Box box = kind == dashboard::BoxKind::Information ? Dialogs::Box::Information
                             : kind == dashboard::BoxKind::Warning   ? Dialogs::Box::Warning
                                                                     : Dialogs::Box::Error;
    dialogs_.show_box(&window_, box, qtext(title), qtext(text));
}

bool QtInteraction::ask(const std::string& title, const std::string& text, const std::string& yes,
                        const std::string& no) {
    return dialogs_.ask(&window_, qtext(title), qtext(text), qtext(yes), qtext(no));
}

QString QtInteraction::folder_for(Picker picker) const {
    const auto last = last_folders_.find(picker);
    return last == last_folders_.end() ? QString() : last->second;
}

void QtInteraction::remember_file(Picker picker, const QString& path) {
    if (!path.isEmpty()) {
        last_folders_[picker] = QFileInfo(path).absolutePath();
    }
}

void QtInteraction::remember_folder(Picker picker, const QString& folder) {
    if (!folder.isEmpty()) {
        last_folders_[picker] = folder;
    }
}

std::optional<std::string> QtInteraction::pick_file(
    const std::vector<dashboard::FileFilter>& filters) {
    const QString path =
        dialogs_.open_file(&window_, qt_filters(filters), folder_for(Picker::CsvFile));
    remember_file(Picker::CsvFile, path);
    return chosen(path);
}

std::vector<std::string> QtInteraction::pick_files(
    const std::vector<dashboard::FileFilter>& filters) {
    const QStringList picked =
        dialogs_.open_files(&window_, qt_filters(filters), folder_for(Picker::CsvFiles));
    std::vector<std::string> paths;
    for (const QString& path : picked) {
        paths.push_back(utf8(path));
    }
    if (!picked.isEmpty()) {
        remember_file(Picker::CsvFiles, picked.front());
    }
    return paths;
}

std::optional<std::string> QtInteraction::pick_folder(dashboard::FolderUse use) {
    const Picker picker =
        use == dashboard::FolderUse::OutputFolder ? Picker::OutputFolder : Picker::CsvFolder;
    const QString folder = dialogs_.existing_directory(&window_, folder_for(picker));
    remember_folder(picker, folder);
    return chosen(folder);
}

std::optional<std::string> QtInteraction::pick_save_file(
    const std::vector<dashboard::FileFilter>& filters, const std::string& default_suffix) {
    const QString path = dialogs_.save_file(&window_, qt_filters(filters), qtext(default_suffix),
                                            folder_for(Picker::SaveTarget));
    remember_file(Picker::SaveTarget, path);
    return chosen(path);
}

void QtInteraction::open_link(const std::string& link) {
    // Whether a mail program opened is not known here; the user sees it or not.
    (void)platform::desktop().open_url(link);
}

void QtInteraction::deliver(std::function<void()> event) {
    // Qt drops calls queued for an object once it is deleted; the window ends its runs before
    // that, so no event outlives what it reports to.
    QMetaObject::invokeMethod(&window_, std::move(event), Qt::QueuedConnection);
}

}  // namespace gui
