// The colours of the live preview's rows for a design's colour map: row 0 is the header, data
// rows alternate between row_norm (odd rows) and row_alt (even rows). Pure functions; thread-safe.
#pragma once

#include <optional>
#include <string>

#include <QColor>
#include <nlohmann/json.hpp>

namespace gui {

struct RowColors {
    std::optional<QColor> background;  // nullopt: transparent
    QColor text;
};

// The design's own colour map when it is a JSON object, else the default map.
const nlohmann::ordered_json& preview_color_map(const nlohmann::ordered_json& colors);

// "black" or "white" for a data row's background value as stored (a colour string or a
// [light, dark] pair), by its brightness (R*299 + G*587 + B*114 > 130000 gives black); nullopt
// when the shown member is not a "#RRGGBB" colour, where the map's row_fg or black applies.
std::optional<std::string> text_color_for_background(const nlohmann::ordered_json& background,
                                                     bool dark);

RowColors preview_row_colors(const nlohmann::ordered_json& color_map, int row, bool dark);

}  // namespace gui
