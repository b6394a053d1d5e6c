// The colours of the live preview's rows for a design's colour map: row 0 is the header, data
// rows alternate between row_norm (odd rows) and row_alt (even rows). Pure functions; thread-safe.
#pragma once

#include <optional>

#include <QColor>
#include <nlohmann/json.hpp>

namespace gui {

struct RowColors {
    std::optional<QColor> background;  // nullopt: transparent
    QColor text;
};

// The design's own colour map when it is a JSON object, else the default map.
const nlohmann::ordered_json& preview_color_map(const nlohmann::ordered_json& colors);

// Row 0 takes header_bg / header_fg; data rows row_norm (odd) or row_alt (even) with the text
// colour rule of styles::data_row_text_color. Colours that are not colours fall back to the
// default map's.
RowColors preview_row_colors(const nlohmann::ordered_json& color_map, int row, bool dark);

}  // namespace gui
