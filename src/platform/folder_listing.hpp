// The entries directly inside a folder, as the file system names them. Thread-safe; does not
// throw except on allocation failure.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct FolderEntry {
    std::string name;  // UTF-8 on Windows, the file system's bytes on Linux
    bool is_folder = false;
    // Hidden from a plain listing: the hidden attribute on Windows, a leading dot on Linux.
    bool hidden = false;
};

// The folder's entries in the order the file system lists them, "." and ".." left out. A folder
// that cannot be read (missing, no permission) gives an empty list. On Windows a bare drive
// ("C:") means that drive's current folder, as it does in a path.
std::vector<FolderEntry> list_folder(const std::filesystem::path& folder);

}  // namespace platform
