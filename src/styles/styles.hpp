// The style catalogue: the designs a converted table can take. Built once per process (on first
// use, after the log is open) and read-only afterwards, so any thread may read it without locks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/settings.hpp"

namespace styles {

// One design. `excel`, `de`, `en` and `colors` hold JSON values because the record read from
// custom_style.json takes the file's values as they stand (null, numbers, arrays ...); the
// built-in records hold strings and, in `colors`, strings or [light, dark] pairs.
struct StyleRecord {
    std::string id;
    nlohmann::ordered_json excel;
    nlohmann::ordered_json de;
    nlohmann::ordered_json en;
    nlohmann::ordered_json colors;

    // The Excel table style name when `excel` is a string, else "".
    std::string excel_name() const;
};

// The catalogue: nine built-in records, then the custom record when custom_style.json gave one.
const std::vector<StyleRecord>& STYLES_DATA();

// Reads custom_style.json from the base directory; nothing when absent or unusable (the latter
// logged at ERROR).
std::optional<StyleRecord> load_custom_style();

// The first record whose id equals style_id exactly; the first record (blue_std) when none does.
// A non-string id matches no record.
const StyleRecord& get_style_by_id(const nlohmann::ordered_json& style_id);

// The value stored under design_id, unchanged (null when absent).
nlohmann::ordered_json get_style_id_from_config(const config::Settings& config);

}  // namespace styles
