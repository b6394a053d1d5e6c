// What the dashboard shows of the catalogue: a design's display name in the interface language,
// and the way back from a shown name to its design.
// Reads the process's catalogue (read-only after it is built); thread-safe.
#pragma once

#include <string>
#include <string_view>

#include "styles/styles.hpp"

namespace styles {

// The record's name under the language's key ("de" or "en"); its German name when it has no
// text under that key (any other language code included); "" when neither is text.
std::string display_name(const StyleRecord& record, std::string_view language);

// The first record in catalogue order whose display name in `language`, or whose German name,
// equals `name`; nullptr when none does. Two designs with one name resolve to the earlier one.
const StyleRecord* find_style_by_display_name(const std::vector<StyleRecord>& catalogue,
                                              std::string_view name, std::string_view language);
const StyleRecord* find_style_by_display_name(std::string_view name, std::string_view language);

}  // namespace styles
