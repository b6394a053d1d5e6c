// The steps the two merges share: reading an input, writing a styled sheet, and the failure road.
// Internal to the batch module. Thread-safe as far as the log and the error box are; blocks the
// calling thread while the error box is shown.
#pragma once

#include <cstddef>
#include <exception>
#include <string>

#include "config/settings.hpp"
#include "csv/table.hpp"
#include "xlsx/workbook.hpp"

// Where a merge is while it works on an input, for the failure's log entry.
std::string input_place(size_t number, size_t total, const std::string& input);

// Reads one input with the merge's settings and cleans its column names when they say so.
csv::Table read_merge_input(const std::string& input, const Settings& settings);

// Writes the table into a new sheet of that name and styles it. `source` names the file in the
// warnings about cut cells and renamed table columns.
void write_styled_sheet(xlsx::Workbook& writer, const std::string& sheet_name,
                        const csv::Table& table, const Settings& settings,
                        const std::string& source);

// Logs one ERROR entry whose first line is "{title}: {e}" (e the failure's message) and whose
// further lines say where the merge stopped and give the failure's chain of causes, then shows
// "{title}: {e}" in the error box. Never throws.
void report_merge_failure(const std::string& title, const std::string& where,
                          const std::exception_ptr& failure);

// Closes a writer that a failure interrupted, so that what it holds is written; a failure of this
// close is ignored (the user has already been told what went wrong).
void close_after_failure(xlsx::Workbook& writer) noexcept;
