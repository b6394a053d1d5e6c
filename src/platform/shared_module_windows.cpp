#include "platform/shared_module.hpp"

// windows.h first: the other Windows headers rely on its definitions.
#include <windows.h>

#include "platform/windows_text.hpp"

namespace platform {

ModuleFunction load_module_function(const std::filesystem::path& path, const char* name) {
    ModuleFunction result;
    // The altered search path finds the module's own libraries in its folder first.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        result.error = wide_to_utf8(path.wstring()) + ": " + last_error_message();
        return result;
    }
    result.address = reinterpret_cast<void*>(GetProcAddress(module, name));
    if (result.address == nullptr) {
        result.error = wide_to_utf8(path.wstring()) + ": " + name + ": " + last_error_message();
    }
    return result;
}

}  // namespace platform
