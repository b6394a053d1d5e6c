// The two helpers of the Windows integration besides the three switches. Windows only.
#pragma once

#include <string>

namespace integration {

// The path .NET gives for a special-folder name ("Desktop", "Programs"), through PowerShell;
// empty text on failure, which is logged.
std::string _get_path_via_ps(const std::string& folder);

// Writes (or rewrites) the shell link: target the executable, the given description. A failure
// is logged; its message is returned (empty on success) so the caller can show it.
std::string _create_shortcut(const std::string& shortcut_path,
                             const std::string& description = "Orvanta Premium");

}  // namespace integration
