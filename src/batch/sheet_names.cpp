#include "batch/sheet_names.hpp"

#include <algorithm>
#include <filesystem>

#include "config/log.hpp"
#include "config/paths.hpp"
#include "converter/output_path.hpp"
#include "xlsx/cell_rules.hpp"
#include "xlsx/utf8.hpp"

namespace batch {

namespace {

constexpr size_t MAX_SHEET_NAME_UNITS = 31;

// One character of a name as Excel sees it; a byte that starts no valid UTF-8 sequence counts as
// a character of its own.
struct Character {
    size_t bytes;
    size_t units;  // UTF-16 units
    bool valid;
    char32_t code_point;
};

Character character_at(std::string_view text, size_t pos) {
    char32_t code_point = 0;
    const size_t length = xlsx::detail::decode_utf8(text, pos, code_point);
    if (length == 0) {
        return {1, 1, false, 0};
    }
    return {length, code_point >= 0x10000 ? size_t{2} : size_t{1}, true, code_point};
}

// The longest prefix of at most max_units characters, never splitting one.
std::string cut_to_units(std::string_view text, size_t max_units) {
    size_t pos = 0;
    size_t units = 0;
    while (pos < text.size()) {
        const Character c = character_at(text, pos);
        if (units + c.units > max_units) {
            break;
        }
        units += c.units;
        pos += c.bytes;
    }
    return std::string(text.substr(0, pos));
}

bool refused_character(const Character& c) {
    return !c.valid || xlsx::is_refused_sheet_name_character(c.code_point);
}

}  // namespace

std::string sheet_base_name(const std::string& input_file) {
    const std::string file_name =
        config::path_to_utf8(config::path_from_utf8(input_file).filename());
    return cut_to_units(converter::output_base_name(file_name), MAX_SHEET_NAME_UNITS);
}

std::string mend_sheet_name(std::string_view name) {
    if (xlsx::is_valid_sheet_name(name)) {
        return std::string(name);
    }
    std::string mended;
    for (size_t pos = 0; pos < name.size();) {
        const Character c = character_at(name, pos);
        if (refused_character(c)) {
            mended += '_';
        } else {
            mended.append(name.substr(pos, c.bytes));
        }
        pos += c.bytes;
    }
    mended = cut_to_units(mended, MAX_SHEET_NAME_UNITS);
    const size_t first = mended.find_first_not_of('\'');
    if (first == std::string::npos) {
        return "Sheet";
    }
    mended = mended.substr(first, mended.find_last_not_of('\'') - first + 1);
    if (xlsx::detail::fold_case(mended) == "history") {
        mended += '_';
    }
    return mended;
}

bool SheetNamer::taken(const std::string& name) const {
    return std::find(folded_names_.begin(), folded_names_.end(), xlsx::detail::fold_case(name)) !=
           folded_names_.end();
}

std::string SheetNamer::name_for(const std::string& input_file) {
    const std::string base = sheet_base_name(input_file);
    const std::string mended = mend_sheet_name(base);
    std::string name = mended;
    for (int number = 2; taken(name); ++number) {
        const std::string suffix = " (" + std::to_string(number) + ")";
        name = cut_to_units(mended, MAX_SHEET_NAME_UNITS - suffix.size()) + suffix;
    }
    folded_names_.push_back(xlsx::detail::fold_case(name));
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
