#include "cli/wildcards.hpp"

#include <algorithm>
#include <utility>

#include "config/paths.hpp"

namespace cli {

namespace {

// Code points of UTF-8 text; a byte that starts no valid sequence stands for itself, so text
// from any source can be matched without failing.
std::u32string code_points(std::string_view text) {
    std::u32string points;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        bool valid = length != 0 && i + length <= text.size();
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!valid) {
            points.push_back(lead);
            ++i;
            continue;
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

// Upper case as the file system compares names, for the scripts a name is usually written in:
// Latin (with its accented letters), Greek and Cyrillic.
char32_t fold_case(char32_t c) {
    if (c >= U'a' && c <= U'z') {
        return c - 0x20;
    }
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F)) {
        return c - 0x20;
    }
    if (c >= 0x450 && c <= 0x45F) {
        return c - 0x50;
    }
    if (c == 0xFF) {
        return 0x178;
    }
    // Greek vowels with tonos sit apart from their capitals.
    if (c == 0x3AC) {
        return 0x386;
    }
    if (c >= 0x3AD && c <= 0x3AF) {
        return c - 0x25;
    }
    if (c == 0x3CC) {
        return 0x38C;
    }
    if (c == 0x3CD || c == 0x3CE) {
        return c - 0x3F;
    }
    // Latin Extended-A pairs an upper-case letter with the lower-case one after it; the ranges
    // below are the ones whose pairs start on an even code point, then those on an odd one (the
    // Turkish dotted and dotless i have no such pair and are left alone).
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
        return c & ~char32_t{1};
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return (c & 1) == 0 ? c - 1 : c;
    }
    return c;
}

std::u32string folded(std::string_view text) {
    std::u32string points = code_points(text);
    std::transform(points.begin(), points.end(), points.begin(), fold_case);
    return points;
}

bool matches_from(std::u32string_view pattern, std::u32string_view name) {
    // Greedy with one remembered star: linear for the patterns people type.
    size_t p = 0;
    size_t n = 0;
    size_t star = std::u32string_view::npos;
    size_t star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            star_name = n;
        } else if (star != std::u32string_view::npos) {
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

bool has_wildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// Where the folder part of a typed path ends: after its last separator, or after a bare drive.
size_t folder_part_length(std::string_view path) {
    const size_t separator = path.find_last_of("\\/");
    if (separator != std::string_view::npos) {
        return separator + 1;
    }
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return drive ? 2 : 0;
}

std::vector<std::string> matches_of(std::string_view path, const FolderLister& list_folder) {
    const size_t folder_length = folder_part_length(path);
    const std::string_view folder = path.substr(0, folder_length);
    const std::string_view pattern = path.substr(folder_length);
    if (!has_wildcard(pattern) || has_wildcard(folder)) {
        return {std::string(path)};
    }
    std::vector<std::pair<std::u32string, std::string>> found;
    for (const platform::FolderEntry& entry : list_folder(std::string(folder))) {
        if (!entry.is_folder && !entry.hidden && matches_wildcard(pattern, entry.name)) {
            found.emplace_back(folded(entry.name), entry.name);
        }
    }
    if (found.empty()) {
        return {std::string(path)};
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> expanded;
    expanded.reserve(found.size());
    for (const auto& [key, name] : found) {
        expanded.push_back(std::string(folder) + name);
    }
    return expanded;
}

}  // namespace

bool matches_wildcard(std::string_view pattern, std::string_view name) {
    const std::u32string folded_pattern = folded(pattern);
    const std::u32string folded_name = folded(name);
    if (matches_from(folded_pattern, folded_name)) {
        return true;
    }
    // "report.*" also names "report", as the Windows shells have it.
    const bool any_extension = folded_pattern.ends_with(U".*");
    return any_extension && folded_name.find(U'.') == std::u32string::npos &&
           matches_from(std::u32string_view(folded_pattern).substr(0, folded_pattern.size() - 2),
                        folded_name);
}

std::vector<std::string> expand_wildcards(const std::vector<std::string>& paths,
                                          const FolderLister& list_folder) {
    std::vector<std::string> expanded;
    expanded.reserve(paths.size());
    for (const std::string& path : paths) {
        for (std::string& match : matches_of(path, list_folder)) {
            expanded.push_back(std::move(match));
        }
    }
    return expanded;
}

std::vector<std::string> expand_wildcards(const std::vector<std::string>& paths) {
    return expand_wildcards(paths, [](const std::string& folder) {
        return platform::list_folder(config::path_from_utf8(folder.empty() ? "." : folder));
    });
}

}  // namespace cli
