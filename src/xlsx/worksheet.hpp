// xlsx::Worksheet: one sheet of a Workbook, filled row by row.
//
// Contract:
// - Cells are written in ascending row order and ascending column order within a row; a cell at or
//   before the previous one throws Error. Only one sheet of a workbook takes cells at a time:
//   adding another worksheet ends the cell stream of the previous one (its table, widths and panes
//   can still be set until the workbook is closed).
// - Rows past 1,048,576 or columns past 16,384 throw Error; the cell is not written and the sheet
//   stays usable, so a later Workbook::close() writes what was written before.
// - Text longer than 32,767 characters (UTF-16 units, as Excel counts) is cut at a character
//   boundary and listed in truncated_cells(). Text must be valid UTF-8 (else Error). Text is never
//   a formula, whatever it starts with.
// - A table's header row must be the first row written to the sheet (or the sheet must be empty):
//   that row is held back in memory so its cells can be made to match the table's column names,
//   which Excel requires. A further table on the sheet has its header written ahead with
//   table_header_texts() (TableOptions::header_written).
// - A failed call leaves the sheet as it was before the call. The exception is a failure to store
//   the streamed cells (a full disk): the workbook cannot be completed any more, so that call and
//   every later cell write or add_table throw that failure (see Workbook for close()).
//
// Thread-safety: a Worksheet belongs to its Workbook; use both from one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/error.hpp"

namespace xlsx {

class WorkbookState;
class SheetStream;

struct TableOptions {
    std::vector<std::string> column_names;  // one per column; empty: taken from the header cells
    std::string style_name;                 // written with its blanks removed; empty: no style
    bool autofilter = true;
    // The header row is already written, each cell holding what table_header_texts() gives for
    // column_names (which must be given): a further table below rows written before it.
    bool header_written = false;
};

// The header cell texts add_table writes for a table of these column names: unique and non-empty
// names, a name longer than a table column may be kept whole in its cell.
std::vector<std::string> table_header_texts(const std::vector<std::string>& column_names);

struct TruncatedCell {
    uint32_t row;            // zero-based
    uint32_t column;         // zero-based
    size_t original_length;  // in characters (UTF-16 units)
};

// A table column whose name add_table had to change (see make_unique_column_names).
struct RenamedColumn {
    uint32_t column;         // zero-based sheet column
    std::string given;       // the name asked for, possibly empty
    std::string written;     // the name the table got (its header cell too, unless only cut)
    bool shortened = false;  // `given` was longer than a table column name may be
    bool operator==(const RenamedColumn&) const = default;
};

// Where a text comes from. ValidUtf8 is for text from a decoder that yields nothing else (the CSV
// reader checks or decodes every byte): the writer then spares itself a second look at every
// text cell. Invalid text written as ValidUtf8 makes a workbook Excel refuses to open.
enum class TextSource { Unchecked, ValidUtf8 };

class Worksheet {
  public:
    ~Worksheet();
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    // `utf8_text` empty writes nothing (an empty cell).
    void write_string(uint32_t row, uint16_t column, std::string_view utf8_text,
                      TextSource source = TextSource::Unchecked);
    // `number_text` must pass is_exact_number() (else Error); written verbatim as the value.
    void write_number(uint32_t row, uint16_t column, std::string_view number_text);
    // A number cell when is_exact_number() accepts `text`, else what write_string writes: the
    // value of a text file, checked once.
    void write_value(uint32_t row, uint16_t column, std::string_view text,
                     TextSource source = TextSource::Unchecked);
    // `value` must be finite (else Error).
    void write_number(uint32_t row, uint16_t column, double value);
    // The same, shown in cell format `style` (from Workbook::number_format_style; 0 is the
    // default format). A style the workbook does not have throws Error. A whole number of up to
    // ten digits in the format "0" is written without it: General shows it the same.
    void write_number(uint32_t row, uint16_t column, std::string_view number_text, uint32_t style);
    void write_number(uint32_t row, uint16_t column, double value, uint32_t style);

    // Text cells of the range are meant as text, whatever they look like: Excel shows no
    // "number stored as text" warning on them. Ranges add up.
    void mark_text_as_meant(uint32_t first_row, uint16_t first_col, uint32_t last_row,
                            uint16_t last_col);

    // Rows of text above everything else (lines about the data before a table), in rows 0 to
    // rows.size() - 1, one text per column; empty texts are empty cells. Only on a sheet without
    // cells; the rows written next must lie below them. They are held in memory with the first
    // row written after them, which a table can still take as its header row. Text is cut and
    // listed in truncated_cells() as write_string does; invalid UTF-8, more than 16,384 columns
    // or a sheet with cells throw Error and change nothing.
    void write_rows_above(const std::vector<std::vector<std::string>>& rows);

    // Excel table over the inclusive range; the first row is the header row and at least one data
    // row must follow. Column names are made unique and non-empty the way Excel does it, and the
    // header cells are rewritten to hold exactly those names; renamed_table_columns() lists every
    // name that had to change.
    void add_table(uint32_t first_row, uint16_t first_col, uint32_t last_row, uint16_t last_col,
                   const TableOptions& options);
    // Width in characters of the default font (0 to 255), stored in Excel's encoding.
    void set_column_width(uint16_t first_col, uint16_t last_col, double width_in_characters);
    // Rows above `row` and columns left of `column` stay in view; (0, 0) removes the freeze.
    void freeze_panes(uint32_t row, uint16_t column);

    const std::string& name() const;
    const std::vector<TruncatedCell>& truncated_cells() const;
    const std::vector<RenamedColumn>& renamed_table_columns() const;

  private:
    friend class Workbook;
    friend class WorkbookState;
    struct Impl;
    explicit Worksheet(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace xlsx
