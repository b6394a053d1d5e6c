// Before the dashboard first writes config.json over a file that is not a JSON object (a
// hand-edit gone wrong), the user's file is kept beside it as config.json.invalid, so that saving
// a setting never destroys what the user wrote.
#pragma once

namespace config {

// Renames an existing config.json that cannot be read as a JSON object to config.json.invalid
// (replacing an older one) and logs it at WARNING. Returns whether it did. Throws JsonFileError
// naming both files when the rename fails: the caller must then not overwrite config.json.
bool preserve_invalid_config();

}  // namespace config
