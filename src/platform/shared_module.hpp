// Loading a shared module (a part of the program built as its own file beside the executable)
// at run time and finding a function in it: Linux dlopen, Windows LoadLibraryW. A loaded module
// stays loaded until the process ends: it may own threads and static objects that must outlive
// any caller. Thread-safe; failures are values, never exceptions.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

struct ModuleFunction {
    void* address = nullptr;  // nullptr when the module or the function could not be loaded
    std::string error;        // why not, naming the module, in the system's words
};

// The address of the function `name` that the module at `path` exports (extern "C"). The module
// is loaded with all its dependencies resolved at once, so a missing library is reported here
// rather than as a crash later.
ModuleFunction load_module_function(const std::filesystem::path& path, const char* name);

}  // namespace platform
