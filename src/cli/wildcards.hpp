// Wildcards in input paths, expanded the way a Windows user expects of a command-line program,
// since Windows shells hand "*.csv" over as typed. Pure apart from the folder listing, which is
// passed in (the program passes platform::list_folder), so the rules hold the same on any system;
// the program applies them only where platform::program_expands_wildcards() says so.
// Thread-safe.
//
// Rules:
//   - Only the last path component is a pattern: "*" stands for any run of characters, "?" for
//     exactly one; a component without either leaves the argument as it is. A wildcard in a
//     folder component also leaves it as it is (it then fails as a file that is not there).
//   - Folders are separated by "\" or "/"; "C:*.csv" looks in the current folder of drive C:.
//   - Names are compared without regard to letter case, as Windows compares them; a trailing
//     ".*" also matches a name without an extension ("*.*" matches every name).
//   - Matches are files, not folders, and not hidden ones; they replace the argument sorted by
//     name, each written with the folder part as typed.
//   - A pattern that matches nothing stays as typed: the conversion then fails for it with its
//     own line on stderr, as for any path that is not there.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_listing.hpp"

namespace cli {

// Lists the folder named by the UTF-8 text (empty: the current folder).
using FolderLister = std::function<std::vector<platform::FolderEntry>(const std::string& folder)>;

// Whether name matches pattern under the rules above (both UTF-8).
bool matches_wildcard(std::string_view pattern, std::string_view name);

// paths with every pattern replaced by its matches (or kept when nothing matches), in order.
std::vector<std::string> expand_wildcards(const std::vector<std::string>& paths,
                                          const FolderLister& list_folder);

// The same with the system's folder listing.
std::vector<std::string> expand_wildcards(const std::vector<std::string>& paths);

}  // namespace cli
