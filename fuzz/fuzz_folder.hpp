// A private folder for fuzz targets that go through files (config.json, custom_style.json, a
// workbook): one per process under the temporary folder (fuzz/run points TMPDIR at a memory file
// system when there is one, since the program syncs what it writes). Removed at exit.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz_support {

inline const std::filesystem::path& fuzz_folder() {
    static const std::filesystem::path folder = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("orvanta-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(fuzz_folder(), ignored);
        });
        return path;
    }();
    return folder;
}

inline void check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace fuzz_support
