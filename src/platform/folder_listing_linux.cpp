/*
 * Walks the folder with the standard directory iterator, which skips "." and ".." itself; an error
 * ends the walk and the entries gathered so far are returned.
 */
#include <system_error>

#include "platform/folder_listing.hpp"

namespace platform {

std::vector<FolderEntry> list_folder(const std::filesystem::path& folder) {
    std::vector<FolderEntry> entries;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        std::error_code kind_error;
        // Follows links: a link to a folder counts as one.
        const bool is_folder = it->is_directory(kind_error);
        const bool hidden = name.starts_with('.');
        entries.push_back({std::move(name), is_folder, hidden});
    }
    return entries;
}

}  // namespace platform
