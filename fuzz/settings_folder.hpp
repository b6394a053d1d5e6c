// Targets that load the program's own files keep them in the fuzz folder, never beside the
// fuzzer's executable.
#pragma once

#include "config/paths.hpp"
#include "fuzz_folder.hpp"

namespace fuzz_support {

inline void keep_settings_in_fuzz_folder() {
    static const bool prepared = [] {
        config::set_base_dir_for_testing(fuzz_folder().string());
        return true;
    }();
    (void)prepared;
}

}  // namespace fuzz_support
