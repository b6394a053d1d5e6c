// The parts the catalogue is built from, for code that needs a catalogue other than the
// process's own (tests, tools). Pure functions; thread-safe.
#pragma once

#include <vector>

#include "styles/styles.hpp"

namespace styles {

// The nine built-in records in catalogue order.
std::vector<StyleRecord> builtin_styles();

// The record that custom_style.json's object gives: id "custom", each field from its key or
// its default when the key is absent. Throws JsonFileError when `file` is not an object.
StyleRecord custom_style_from_json(const nlohmann::ordered_json& file);

// get_style_by_id over the given catalogue (which must not be empty).
const StyleRecord& find_style_by_id(const std::vector<StyleRecord>& catalogue,
                                    const nlohmann::ordered_json& style_id);

}  // namespace styles
