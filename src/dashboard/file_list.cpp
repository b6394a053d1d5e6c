#include "dashboard/file_list.hpp"

#include "config/paths.hpp"
#include "dashboard/drop_paths.hpp"
#include "dashboard/interaction.hpp"
#include "dashboard/window_model.hpp"

namespace dashboard {

std::size_t FileListModel::add_unique(const std::vector<std::string>& paths) {
    std::size_t added = 0;
    for (const auto& path : paths) {
        if (listed_.insert(path).second) {
            entries_.push_back(path);
            ++added;
        }
    }
    if (added > 0) {
        notify();
    }
    return added;
}

std::size_t FileListModel::remove(std::vector<std::size_t> positions) {
    std::vector<bool> doomed(entries_.size(), false);
    std::size_t removed = 0;
    for (const std::size_t position : positions) {
        if (position < entries_.size() && !doomed[position]) {
            doomed[position] = true;
            ++removed;
        }
    }
    if (removed == 0) {
        return 0;
    }
    // One pass keeps the others in order, also when thousands of a long list go at once.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (doomed[i]) {
            listed_.erase(entries_[i]);
            continue;
        }
        if (kept != i) {
            entries_[kept] = std::move(entries_[i]);
        }
        ++kept;
    }
    entries_.resize(kept);
    notify();
    return removed;
}

void FileListModel::clear() {
    entries_.clear();
    listed_.clear();
    notify();
}

void FileListModel::add_files() {
    const std::vector<std::string> chosen =
        window_.interaction().pick_files({{"CSV Dateien", "*.csv"}});
    // Kept in order: the files before a refused one are listed before its box shows.
    std::vector<std::string> accepted;
    for (const auto& path : chosen) {
        if (path.empty()) {
            continue;
        }
        if (has_csv_extension(path)) {
            accepted.push_back(path);
            continue;
        }
        add_unique(accepted);
        accepted.clear();
        const std::string name = config::file_name_utf8(path);
        window_.interaction().error(window_.tr("error"), window_.tr("err_not_csv", {name}));
    }
    add_unique(accepted);
}

void FileListModel::add_folder() {
    const auto folder = window_.interaction().pick_folder(FolderUse::CsvFiles);
    if (!folder || folder->empty()) {
        return;
    }
    add_unique(collect_csv_paths({*folder}));
}

void FileListModel::notify() {
    for (const auto& listener : listeners_) {
        listener();
    }
}

}  // namespace dashboard
