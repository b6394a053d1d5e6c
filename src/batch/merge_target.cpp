#include "batch/merge_target.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "batch/same_file.hpp"
#include "config/paths.hpp"
#include "converter/output_path.hpp"
#include "platform/files.hpp"

namespace batch {

MergeTargetFile merge_target_file(const std::string& target) {
    const auto path = config::path_from_utf8(target);
    const std::string name = config::path_to_utf8(path.filename());
    std::error_code error;
    if (name.empty() || name == "." || name == ".." || std::filesystem::is_directory(path, error)) {
        return {target, {}};
    }
    const std::string extension = name.substr(converter::output_base_name(name).size());
    if (extension.empty()) {
        return {target + ".xlsx", {}};
    }
    if (extension == ".") {
        return {target + "xlsx", {}};
    }
    if (std::equal(extension.begin(), extension.end(), std::string_view(".xlsx").begin(),
                   std::string_view(".xlsx").end(), [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) == b;
                   })) {
        return {target, {}};
    }
    return {target,
            "Excel öffnet die Arbeitsmappe nur mit der Endung .xlsx, sie wird trotzdem wie "
            "angegeben geschrieben: " +
                target};
}

void refuse_target_among_inputs(const std::vector<std::string>& inputs,
                                const std::string& output_file) {
    const std::string target = same_file_key(output_file);
    for (const auto& input : inputs) {
        if (same_file_key(input) == target) {
            throw std::runtime_error(
                "Die Zieldatei ist zugleich eine Eingabe und würde durch die "
                "Arbeitsmappe ersetzt: " +
                output_file);
        }
    }
}

namespace {

bool begins_with_zip_signature(const std::filesystem::path& path) {
    std::FILE* file = platform::open_file(path, "rb");
    if (file == nullptr) {
        return false;
    }
    char start[4] = {};
    const bool read = std::fread(start, 1, sizeof start, file) == sizeof start;
    std::fclose(file);
    return read && start[0] == 'P' && start[1] == 'K' && start[2] == 3 && start[3] == 4;
}

}  // namespace

void refuse_target_that_is_no_workbook(const std::string& output_file) {
    const auto target = config::path_from_utf8(output_file);
    std::error_code error;
    const auto status = std::filesystem::status(target, error);
    if (error || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) {
        return;
    }
    if (std::filesystem::is_regular_file(status) &&
        (std::filesystem::file_size(target, error) == 0 || begins_with_zip_signature(target))) {
        return;
    }
    throw std::runtime_error("Die Zieldatei ist keine Excel-Arbeitsmappe und wird nicht ersetzt: " +
                             output_file);
}

}  // namespace batch
