#include "dashboard/spread_tables_text.hpp"

#include "config/paths.hpp"
#include "dashboard/window_model.hpp"

namespace dashboard {

std::string spread_tables_text(const WindowModel& window,
                               const std::vector<batch::SpreadTable>& spread) {
    if (spread.empty()) {
        return {};
    }
    std::string text = "\n\n" + window.tr("msg_spread_tables");
    for (const auto& table : spread) {
        const std::string name = config::file_name_utf8(table.source);
        text += "\n" + window.tr("msg_spread_table", {name, std::to_string(table.sheets)});
    }
    return text;
}

}  // namespace dashboard
