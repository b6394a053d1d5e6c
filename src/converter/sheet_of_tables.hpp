// A file of several tables (csv::Table::later_tables): each becomes an Excel table of its own,
// below the one before it on the same sheet with one empty row between them, its columns typed by
// its own values. A table that would not fit below the ones before starts a sheet of its own (and
// one longer than a sheet goes on over further sheets as any long table does). Column widths fit
// every table of a sheet; only the first table's header is frozen. The log names each table's
// header line and where it went.
//
// Thread-safe as far as the log is; touches only the given workbook.
#pragma once

#include <stop_token>
#include <string>

#include "config/conversion_settings.hpp"
#include "converter/conversion_steps.hpp"
#include "converter/sheet_series.hpp"
#include "csv/table.hpp"
#include "xlsx/workbook.hpp"

namespace converter {

// Returns the number of sheets written.
size_t write_tables_on_sheets(xlsx::Workbook& writer, const SheetNaming& naming,
                              const csv::Table& table, bool detect_values,
                              const config::ConversionSettings& settings, const std::string& source,
                              Step& step, const std::stop_token& stop);

}  // namespace converter
