#include "gui/qt_interaction.hpp"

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

std::optional<std::string> QtInteraction::pick_file(
    const std::vector<dashboard::FileFilter>& filters) {
    return chosen(dialogs_.open_file(&window_, qt_filters(filters)));
}

std::vector<std::string> QtInteraction::pick_files(
    const std::vector<dashboard::FileFilter>& filters) {
    std::vector<std::string> paths;
    for (const QString& path : dialogs_.open_files(&window_, qt_filters(filters))) {
        paths.push_back(utf8(path));
    }
    return paths;
}

std::optional<std::string> QtInteraction::pick_folder() {
    return chosen(dialogs_.existing_directory(&window_));
}

std::optional<std::string> QtInteraction::pick_save_file(
    const std::vector<dashboard::FileFilter>& filters, const std::string& default_suffix) {
    return chosen(dialogs_.save_file(&window_, qt_filters(filters), qtext(default_suffix)));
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
