// Whether two path texts name the same file: "out/a.xlsx", "./out/../out/a.xlsx" and a path
// through a linked folder give one key; on Windows letter case does not count.
// Reads the file system (links on the way) but changes nothing; thread-safe.
#pragma once

#include <string>

namespace batch {

// The key under which the file system knows the path (UTF-8 in and out). A path that cannot be
// resolved keys as its normalised absolute form.
std::string same_file_key(const std::string& path);

}  // namespace batch
