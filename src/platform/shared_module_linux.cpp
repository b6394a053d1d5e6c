/*
 * Opens a module with dlopen and looks up one symbol with dlsym, returning an address or an error
 * text. The module is not closed again, even when the lookup fails.
 */
#include "platform/shared_module.hpp"

#include <dlfcn.h>

namespace platform {

ModuleFunction load_module_function(const std::filesystem::path& path, const char* name) {
    ModuleFunction result;
    // RTLD_LOCAL: the module's symbols never stand in for the executable's own.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        result.error = reason != nullptr ? reason : path.string() + ": cannot be loaded";
        return result;
    }
    // Discards any older error, so the dlerror call below can only describe this dlsym.
    dlerror();
    result.address = dlsym(module, name);
    if (result.address == nullptr) {
        const char* reason = dlerror();
        result.error = reason != nullptr ? reason : path.string() + ": " + name + " not found";
    }
    return result;
}

}  // namespace platform
