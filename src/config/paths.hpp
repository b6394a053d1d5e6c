// The program's places: the base directory (the executable's folder, which holds config.json,
// Orvanta.log and custom_style.json) and the resource directory (its images).
// Thread-safe once set up; the base directory is decided on first use.
#pragma once

#include <string>

// The folder of the running executable without a trailing separator; "." when that leaves
// nothing or the system cannot tell. Never the working directory.
std::string get_base_dir();

// The resource directory joined with relative_path. The build installs the images beside the
// executable, so the resource directory is the base directory.
std::string get_resource_path(const std::string& relative_path);

// Tests point the program's files at a folder of their own. Call before any other use.
void set_base_dir_for_testing(const std::string& directory);
