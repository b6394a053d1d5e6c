// The two helpers of the Windows integration besides the three switches. Windows only.
#pragma once

#include <string>

namespace integration {

// The path of the current user's folder for a special-folder name ("Desktop", "Programs": the
// desktop and the Start menu's Programs folder), from the shell's known-folder API; empty text
// on failure, which is logged.
std::string _get_known_folder_path(const std::string& folder);

// Writes (or rewrites) the shell link through PowerShell: target the executable, the given
// description. A failure (PowerShell missing, failing, hanging, or ending without a link written)
// is logged; its message is returned (empty on success) so the caller can show it.
std::string _create_shortcut(const std::string& shortcut_path,
                             const std::string& description = "Orvanta Premium");

}  // namespace integration
