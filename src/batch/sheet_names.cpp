#include "batch/sheet_names.hpp"

#include <algorithm>
#include <filesystem>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "converter/output_path.hpp"
#include "xlsx/cell_rules.hpp"
#include "xlsx/sheet_name.hpp"

namespace batch {

std::string sheet_base_name(const std::string& input_file) {
    const std::string file_name = config::file_name_utf8(input_file);
    return xlsx::cut_to_utf16_units(converter::output_base_name(file_name),
                                    xlsx::MAX_SHEET_NAME_UNITS);
}

std::string mend_sheet_name(std::string_view name) {
    if (xlsx::is_valid_sheet_name(name)) {
        return std::string(name);
    }
    std::string mended = xlsx::cut_to_utf16_units(
        xlsx::replace_refused_sheet_name_characters(name, '_'), xlsx::MAX_SHEET_NAME_UNITS);
    const size_t first = mended.find_first_not_of('\'');
    if (first == std::string::npos) {
        return "Sheet";
    }
    mended = mended.substr(first, mended.find_last_not_of('\'') - first + 1);
    if (xlsx::sheet_name_key(mended) == "history") {
        mended += '_';
    }
    return mended;
}

bool SheetNamer::taken(const std::string& name) const {
    return std::find(folded_names_.begin(), folded_names_.end(), xlsx::sheet_name_key(name)) !=
           folded_names_.end();
}

std::string SheetNamer::first_free(const std::string& mended) {
    std::string name = mended;
    for (int number = 2; taken(name); ++number) {
        const std::string suffix = " (" + std::to_string(number) + ")";
        name =
            xlsx::cut_to_utf16_units(mended, xlsx::MAX_SHEET_NAME_UNITS - suffix.size()) + suffix;
    }
    folded_names_.push_back(xlsx::sheet_name_key(name));
    return name;
}

std::string SheetNamer::further_name_for(const std::string& input_file) {
    return first_free(mend_sheet_name(sheet_base_name(input_file)));
}

std::string SheetNamer::name_for(const std::string& input_file) {
    const std::string base = sheet_base_name(input_file);
    const std::string mended = mend_sheet_name(base);
    const std::string name = first_free(mended);
    if (name != base) {
        const char* reason = name == mended   ? "in Excel nicht erlaubt"
                             : mended == base ? "bereits vergeben"
                                              : "in Excel nicht erlaubt und bereits vergeben";
        config::log_warning("Blattname \"" + base + "\" geändert in \"" + name + "\" (" + reason +
                            "): " + input_file);
    }
    return name;
}

}  // namespace batch
