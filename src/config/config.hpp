// config.json in the base directory: its defaults, loading with repair, and saving.
// get_config and save_config may be called from any thread; the file itself is not locked, so
// two processes saving at once leave one whole file, the later one.
#pragma once

#include <array>
#include <string_view>

#include "config/settings.hpp"

namespace config {

// Every setting the program knows, with its default, in the order a new file lists them.
const Settings& DEFAULT_CONFIG();

// Keys of former versions (mail sending). They are removed from every loaded file and never
// reach the log, as they may hold a password.
inline constexpr std::array<std::string_view, 8> OBSOLETE_KEYS = {
    "send_email",     "email_smtp_server", "email_smtp_port", "email_sender",
    "email_password", "email_recipient",   "email_subject",   "open_email_client",
};

// Loads config.json with repair: obsolete keys removed, missing defaults appended in default
// order, the user's and unknown keys kept in their order, the file rewritten when that changed
// anything. A missing file is created with the defaults. A file that cannot be read or is not a
// JSON object is left untouched; the defaults serve instead. Logs each step; never throws
// (except std::bad_alloc).
Settings get_config();

// Writes the whole dictionary to config.json (format of format_json_document). The old file
// stays whole when this fails; the failure is thrown as JsonFileError.
void save_config(const Settings& config);

}  // namespace config
