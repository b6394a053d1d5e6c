#include "converter/output_path.hpp"

#include <filesystem>
#include <system_error>

#include "config/log.hpp"
#include "config/paths.hpp"

namespace converter {

std::string output_base_name(const std::string& file_name) {
    size_t dot = file_name.rfind('.');
    if (dot == std::string::npos) {
        return file_name;
    }
    // Leading dots belong to the name (".csv", "..csv"), so a dot preceded only by dots is no
    // extension's start.
    if (file_name.find_first_not_of('.') > dot) {
        return file_name;
    }
    return file_name.substr(0, dot);
}

std::string output_path_for(const std::string& input_file,
                            const config::ConversionSettings& settings) {
    namespace fs = std::filesystem;
    const fs::path input = config::path_from_utf8(input_file);
    const std::string base_name = output_base_name(config::path_to_utf8(input.filename()));
    const fs::path output_name = config::path_from_utf8(base_name + ".xlsx");

    const std::string& output_directory = settings.output_directory;
    std::error_code error;
    if (!output_directory.empty() &&
        fs::is_directory(config::path_from_utf8(output_directory), error)) {
        return config::path_to_utf8(config::path_from_utf8(output_directory) / output_name);
    }
    fs::path folder = fs::absolute(input, error).lexically_normal().parent_path();
    if (!settings.standard_input_copy.empty() && input_file == settings.standard_input_copy) {
        // The copy's own folder is private to the run and goes with it.
        folder = folder.parent_path();
    }
    return config::path_to_utf8(folder / output_name);
}

void warn_if_output_directory_unusable(const config::ConversionSettings& settings) {
    const std::string& output_directory = settings.output_directory;
    std::error_code error;
    if (output_directory.empty() ||
        std::filesystem::is_directory(config::path_from_utf8(output_directory), error)) {
        return;
    }
    config::log_warning(
        "Ausgabeordner ist kein vorhandener Ordner; die Arbeitsmappen kommen neben ihre "
        "Eingaben: " +
        output_directory);
}

}  // namespace converter
