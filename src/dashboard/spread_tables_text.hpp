// The paragraph an end box adds for tables that were longer than one sheet and went on over
// further ones, so the user learns of it without reading the log.
#pragma once

#include <string>
#include <vector>

#include "batch/spread_tables.hpp"

namespace dashboard {

class WindowModel;

// Empty when no table took more than one sheet; else a blank line, msg_spread_tables and one
// line per table (its file name without the folder and the sheets it took).
std::string spread_tables_text(const WindowModel& window,
                               const std::vector<batch::SpreadTable>& spread);

}  // namespace dashboard
