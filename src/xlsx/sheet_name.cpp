/*
 * Cuts, mends and folds sheet names. The first two walk the name through character_at, which gives
 * each character's size in bytes for moving on and in UTF-16 units for counting, so neither splits
 * a valid character.
 */
#include "xlsx/sheet_name.hpp"

#include "xlsx/cell_rules.hpp"
#include "xlsx/utf8.hpp"

namespace xlsx {

namespace {

// One character of a name as Excel sees it; a byte that starts no valid UTF-8 sequence counts as
// a character of its own.
struct Character {
    std::size_t bytes;
    std::size_t units;  // UTF-16 units
    bool valid;
    char32_t code_point;
};

Character character_at(std::string_view text, std::size_t pos) {
    char32_t code_point = 0;
    const std::size_t length = detail::decode_utf8(text, pos, code_point);
    // Reporting one byte here keeps both loops advancing over undecodable input.
    if (length == 0) {
        return {1, 1, false, 0};
    }
    return {length, code_point >= 0x10000 ? std::size_t{2} : std::size_t{1}, true, code_point};
}

}  // namespace

std::string cut_to_utf16_units(std::string_view text, std::size_t max_units) {
    std::size_t pos = 0;
    std::size_t units = 0;
    while (pos < text.size()) {
        const Character c = character_at(text, pos);
        // Stops at the first character that doesn't fit: at 30 of 31 units a two-unit character
        // ends the cut, even if a one-unit character follows.
        if (units + c.units > max_units) {
            break;
        }
        units += c.units;
        pos += c.bytes;
    }
    return std::string(text.substr(0, pos));
}

std::string replace_refused_sheet_name_characters(std::string_view name, char replacement) {
    std::string mended;
    for (std::size_t pos = 0; pos < name.size();) {
        const Character c = character_at(name, pos);
        // An invalid sequence gets one replacement per undecodable byte.
        if (!c.valid || is_refused_sheet_name_character(c.code_point)) {
            mended += replacement;
        } else {
            mended.append(name.substr(pos, c.bytes));
        }
        pos += c.bytes;
    }
    return mended;
}

std::string sheet_name_key(std::string_view name) {
    return detail::fold_case(name);
}

}  // namespace xlsx
