/*
 * Lists a folder by searching for "*" inside it with the Win32 find functions.
 */
#include <windows.h>

#include "platform/folder_listing.hpp"
#include "platform/windows_text.hpp"

namespace platform {

std::vector<FolderEntry> list_folder(const std::filesystem::path& folder) {
    // An empty path becomes ".", which also keeps back() below from being called on an empty
    // string.
    std::wstring pattern = folder.empty() ? std::wstring(L".") : folder.native();
    // "C:" alone is the drive's current folder, so no separator goes between it and the "*".
    const wchar_t last = pattern.back();
    // "C:\data" becomes "C:\data\*", while "C:\" becomes "C:\*".
    pattern += (last == L'\\' || last == L'/' || last == L':') ? L"*" : L"\\*";

    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        return entries;
    }
    // The opening call has already filled in the first entry, so it is handled before
    // FindNextFileW asks for another.
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        entries.push_back({wide_to_utf8(name),
                           (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

}  // namespace platform
