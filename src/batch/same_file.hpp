// Whether two path texts name the same file: "out/a.xlsx", "./out/../out/a.xlsx" and a path
// through a linked folder give one key; on Windows letter case does not count.
// Reads the file system (links on the way) but changes nothing; thread-safe.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace batch {

// The key under which the file system knows the path (UTF-8 in and out). A path that cannot be
// resolved keys as its normalised absolute form.
std::string same_file_key(const std::string& path);

// The same keys for many paths, most of them in a few folders (a batch's workbooks): each folder
// is resolved once, and a path whose file does not exist yet is keyed below its folder without
// walking the folder's links again. One thread at a time.
class SameFileKeys {
  public:
    std::string key(const std::string& path);

  private:
    std::map<std::filesystem::path, std::filesystem::path> resolved_folders_;
};

}  // namespace batch
