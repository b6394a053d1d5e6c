#include "dashboard/window_interaction.hpp"

#include <fmt/format.h>

#include "config/log.hpp"

namespace dashboard {

void WindowInteraction::show_box(BoxKind kind, const std::string& title, const std::string& text) {
    if (!closed_) {
        front_end_.show_box(kind, title, text);
        return;
    }
    // The text is in the window's language; the line says it was not shown.
    const std::string line = fmt::format(
        "Meldung nach dem Schließen des Fensters (nicht angezeigt): {}: {}", title, text);
    if (kind == BoxKind::Error) {
        config::log_error(line);
    } else if (kind == BoxKind::Warning) {
        config::log_warning(line);
    } else {
        config::log_info(line);
    }
}

bool WindowInteraction::ask(const std::string& title, const std::string& text,
                            const std::string& yes, const std::string& no) {
    return !closed_ && front_end_.ask(title, text, yes, no);
}

std::optional<std::string> WindowInteraction::pick_file(const std::vector<FileFilter>& filters) {
    return closed_ ? std::nullopt : front_end_.pick_file(filters);
}

std::vector<std::string> WindowInteraction::pick_files(const std::vector<FileFilter>& filters) {
    return closed_ ? std::vector<std::string>() : front_end_.pick_files(filters);
}

std::optional<std::string> WindowInteraction::pick_folder(FolderUse use) {
    return closed_ ? std::nullopt : front_end_.pick_folder(use);
}

std::optional<std::string> WindowInteraction::pick_save_file(const std::vector<FileFilter>& filters,
                                                             const std::string& default_suffix) {
    return closed_ ? std::nullopt : front_end_.pick_save_file(filters, default_suffix);
}

void WindowInteraction::open_link(const std::string& link) {
    if (!closed_) {
        front_end_.open_link(link);
    }
}

}  // namespace dashboard
