// Sheets written in two reads of their files, for the merges, whose memory must stay bounded
// whatever the number and size of their inputs: a first read keeps only what must be decided
// before a row is written (the column names, the lines above the table, each column's rule from
// every value, the rows' count and the widths' sample), then a second read streams the rows into
// the sheets by those rules and drops them. No row is held.
//
// A SheetSeries is one table over one or more sheets of a workbook, as write_styled_sheet writes
// a table in memory: the lines above the table and the header on the first sheet, rows past a
// sheet's last row on further sheets (each with the header again), every sheet styled alike.
//
// Thread-safety: one thread per workbook; the writer adds its own threads.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "config/conversion_settings.hpp"
#include "converter/conversion_steps.hpp"
#include "converter/csv_reading.hpp"
#include "converter/sheet_series.hpp"
#include "converter/styling.hpp"
#include "converter/value_typing.hpp"
#include "xlsx/workbook.hpp"

namespace converter {

// What the first read of a file found.
struct FilePlan {
    CsvRead read;  // the encoding and delimiter that read it; its table holds the header alone
    std::vector<std::string> names;                  // cleaned as the settings say
    std::vector<std::vector<std::string>> preamble;  // the lines above the table
    ColumnRules rules;                               // from every value (detection on)
    size_t rows = 0;
    SampledLengths lengths;  // of the first WIDTH_SAMPLE_ROWS rows
};

// The first read, with the settings' encoding and delimiter or by trial; logs what the read
// decided as read_csv_robust does. The widths' sample takes the first `sample_rows` rows (fewer
// where the file's rows follow others' in one table). Throws as read_csv_robust does.
FilePlan plan_file(const std::string& input, const config::ConversionSettings& settings,
                   const std::stop_token& stop, size_t sample_rows = WIDTH_SAMPLE_ROWS);

// One table of a file: a file of several tables (csv::Table::later_tables) has one per table,
// any other file one for all its rows. Its rows are the file's data rows [first_row, end_row);
// a later table's header line is none of them.
struct PlannedPart {
    std::vector<std::string> names;  // cleaned as the settings say
    ColumnRules rules;               // from its own values (detection on)
    size_t first_row = 0;
    size_t end_row = 0;
    SampledLengths lengths;  // of its first rows, as FilePlan's
};

// The parts of a planned file: its one table as the first read found it, or, for a file of
// several tables, each table's names, rules and widths from a further read. Throws as the read
// does.
std::vector<PlannedPart> plan_parts(const std::string& input, const FilePlan& plan,
                                    const config::ConversionSettings& settings,
                                    const std::stop_token& stop);

class SheetSeries {
  public:
    // Writes the lines above the table and the header into the first sheet. Throws when the
    // table has more columns than a sheet holds (naming `source`).
    SheetSeries(xlsx::Workbook& book, SheetNaming naming, std::vector<std::string> names,
                std::vector<std::vector<std::string>> preamble, bool detect,
                const std::string& source);
    ~SheetSeries();

    // The rows written from now on follow `rules`.
    void use_rules(const ColumnRules& rules);
    // Data row `row` of the whole table (0 = the first below the header), in order.
    void write_row(size_t row, std::span<const std::string_view> cells);
    size_t rows() const { return rows_; }
    size_t columns() const { return header_.size(); }

    // Styles every sheet with the widths of `lengths`, logs cut cells, renamed table columns,
    // shared number formats and the spread over further sheets. Returns the sheets' names.
    std::vector<std::string> finish(const SampledLengths& lengths,
                                    const config::ConversionSettings& settings);

  private:
    void add_sheet(const std::vector<std::vector<std::string>>& lines_above = {});
    void end_block();

    xlsx::Workbook& book_;
    SheetNaming naming_;
    std::vector<std::string> header_;
    bool detect_;
    std::string source_;
    uint32_t first_header_row_ = 0;
    std::vector<std::string> sheet_names_;
    xlsx::Worksheet* worksheet_ = nullptr;
    std::unique_ptr<TypedRowWriter> row_writer_;
    ColumnRules rules_;
    size_t rows_ = 0;
    size_t block_start_ = 0;  // the current rules' first row on the current sheet
    size_t sheet_rows_ = 0;   // rows on the current sheet so far
    size_t cuts_above_ = 0;   // cells cut in the lines above the table, told at once
    bool shared_formats_ = false;
};

// Styles the sheets a streamed table was written to (`names` gives its columns, `rows` its data
// rows, the first sheet's header in `first_header_row`), each with the widths of `lengths`, and
// logs the renamed table columns once, shared number formats and the spread over further sheets.
void style_written_sheets(xlsx::Workbook& book, const std::vector<std::string>& sheets,
                          const csv::Table& names, size_t rows, uint32_t first_header_row,
                          const SampledLengths& lengths, const config::ConversionSettings& settings,
                          const std::string& source, bool shared_formats);

// The second read of a planned file: each row goes into `series` as the row of its number, in
// the same columns. Throws as the read or the writer does.
void stream_planned_rows(const std::string& input, const FilePlan& plan, SheetSeries& series,
                         const std::stop_token& stop, Step& step);

// Where a part's rows go in the second read: its rules, and for each of its columns the
// series' column.
struct PartRoute {
    const PlannedPart* part;
    const ColumnRules* rules;
    const std::vector<size_t>* columns;
};

// The second read of a planned file into one series, part after part, each row after the
// series' last one by its part's rules and columns; later tables' header lines are left out.
// Throws as the read or the writer does.
void stream_planned_parts(const std::string& input, const FilePlan& plan, SheetSeries& series,
                          const std::vector<PartRoute>& routes, const std::stop_token& stop,
                          Step& step);

}  // namespace converter
