// Internal state shared by a Workbook and its Worksheets. Not part of the public interface.
//
// Thread-safety: used by the workbook's owning thread only. The compressor threads touch just
// their DeflateStream, the spill and, while their sheet streams, `shared_strings`; the
// owning thread reads those after the stream has ended (joined).
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "xlsx/deflate.hpp"
#include "xlsx/error.hpp"
#include "xlsx/file_io.hpp"
#include "xlsx/shared_strings.hpp"
#include "xlsx/sheet_parts.hpp"
#include "xlsx/table.hpp"
#include "xlsx/workbook.hpp"
#include "xlsx/zip_writer.hpp"

namespace xlsx {

class WorkbookState {
  public:
    // Prepared: the package is written whole and on its way to the disk, not yet renamed.
    enum class Phase { Open, Prepared, Closed, Failed };

    std::filesystem::path path;  // as given, for messages and the final rename
    WorkbookOptions options;
    detail::File package;  // the temporary file that becomes the workbook
    detail::Spill spill;   // compressed sheet data
    // The compressed shared strings: apart from `spill`, so that they can be compressed while
    // the sheets are copied out of it.
    detail::Spill shared_strings_spill;
    std::vector<std::unique_ptr<Worksheet>> sheets;
    // Texts of the streamed rows of every sheet; used by the streaming sheet's compressor thread
    // until that stream has ended.
    detail::SharedStrings shared_strings;
    std::optional<detail::DeflateStream::Result> shared_strings_body;
    Worksheet::Impl* streaming = nullptr;  // the sheet whose cells are being written
    uint32_t next_table_id = 1;
    // Number format codes of the cell formats that show numbers: format
    // FIRST_NUMBER_FORMAT_STYLE + k shows number_formats[k] (see package_parts.hpp).
    std::vector<std::string> number_formats;
    std::unordered_map<std::string, uint32_t> number_format_styles;
    Phase phase = Phase::Open;
    // Of the package file among all this process opened, taken when it is opened and before
    // anything is written to it (close_together relies on that).
    uint64_t opened_order = 0;
    void note_package_opened();
    std::optional<Error> failure;  // of the failed close
    std::optional<Error> broken;  // an I/O failure while streaming: the package cannot be completed

    // Throws the I/O failure that lost streamed data, if there was one: nothing written after
    // it could reach the file.
    void throw_if_broken() const;
    void end_streaming();  // ends the cell stream of the current sheet
    void compress_shared_strings();
    // Before the first sheet streams its cells: lets its compressed data go into the package
    // behind room for its entry's header, where the close can complete the entry around it.
    void offer_package_room(const Worksheet::Impl& sheet);
    void write_package();
    // A sheet whose compressed data lies in the package where its entry needs it, with the
    // rest of its entry: the local header padded to fill the room and the head in front of the
    // data, the tail behind it.
    struct SheetInPlace {
        std::size_t index;
        detail::ZipWriter::EntrySizes sizes;
        std::string front;
        detail::DeflatedPart tail;
    };
    std::optional<SheetInPlace> sheet_in_place();
    void write_streamed_entry(detail::File& out, detail::ZipWriter& zip, const std::string& name,
                              detail::Spill& source, const std::string& head_xml,
                              const std::optional<detail::DeflateStream::Result>& body,
                              const std::string& tail_xml);
    void discard_files() noexcept;
    // The last steps of a close: the synced package renamed over `path`; the folder to sync.
    void rename_over_target();
    std::filesystem::path folder() const;
    // What a prepared workbook no longer needs: its compressors and the shared-strings table.
    void release_memory();
    void finish_closed();               // removes the spills; the workbook is closed
    void fail(Error failure) noexcept;  // removes every file; the close failed
};

// close_together syncs a folder's workbooks with one request for their file system from this
// many on; fewer are synced one by one, which waits for nothing else on the disk.
inline constexpr std::size_t MIN_BOOKS_TO_SYNC_AT_ONCE = 4;

// Sheet data is generated into chunks of up to this size and compressed on a helper thread; a
// few chunks in flight keep both cores busy without holding much memory.
inline constexpr std::size_t CHUNK_BYTES = 512 << 10;
inline constexpr int CHUNKS_IN_FLIGHT = 4;
// Compressed sheet data up to this size stays in memory instead of a spill file. Moving it to the
// file is one burst of writing in the middle of the stream, while the compressor threads wait
// to store their blocks: 1 MB keeps that burst short (4 MB cost the 100,000-row benchmark file
// about 5 % of its time), and a workbook of some ten thousand rows still never creates the file.
inline constexpr std::size_t SPILL_MEMORY_BYTES = 1 << 20;
// The shared strings hold at most 32 MB of text, which rarely compresses to more than this.
inline constexpr std::size_t SHARED_STRINGS_SPILL_MEMORY_BYTES = 16 << 20;

struct Worksheet::Impl {
    struct HeldCell {
        uint32_t column;
        bool is_number;
        std::string text;  // raw UTF-8, already cut to Excel's length
        uint32_t style = 0;
    };

    WorkbookState& book;
    std::string name;

    // Cells. The first row is held in memory (a table may rename its header cells); the rows
    // after it are streamed as XML into the compressor.
    bool stream_ended = false;
    bool has_cells = false;
    uint32_t first_row = 0;
    std::vector<HeldCell> held;
    // The header row of a table whose header cells were all empty, so that the first row written
    // lies below it: it holds the table's column names and goes out before the held row.
    std::optional<uint32_t> leading_row;
    std::vector<HeldCell> leading;
    // Text rows 0, 1 ... above every other row (write_rows_above), held until the head goes out.
    std::vector<std::vector<HeldCell>> above;
    uint32_t last_row = 0;  // position of the last cell written
    int64_t last_col = -1;
    uint32_t min_col = UINT32_MAX, max_col = 0, max_row = 0;
    bool body_row_open = false;
    char row_digits[12];
    std::size_t row_digits_length = 0;
    std::unique_ptr<detail::SharedStringCells> text_cells;  // outlives `deflate`, which uses it
    std::unique_ptr<detail::DeflateStream> deflate;
    detail::Chunk chunk;
    std::optional<detail::DeflateStream::Result> body;

    // Layout and tables.
    uint32_t freeze_row = 0;
    uint32_t freeze_col = 0;
    std::map<uint32_t, double> stored_widths;
    std::vector<detail::TableDefinition> tables;
    std::vector<TruncatedCell> truncated;
    std::vector<RenamedColumn> renamed_columns;
    std::string text_meant_ranges;  // sqref of <ignoredError numberStoredAsText>

    Impl(WorkbookState& owner, std::string sheet_name) : book(owner), name(std::move(sheet_name)) {}

    void write_cell(uint32_t row, uint32_t column, bool is_number, std::string_view text,
                    TextSource source = TextSource::Unchecked, uint32_t style = 0);
    void write_body_cell(uint32_t row, uint32_t column, bool is_number, std::string_view text,
                         TextSource source, uint32_t style);
    void check_style(uint32_t row, uint32_t column, uint32_t style) const;
    // Whether cell format `style` (not 0) shows a whole number of up to ten digits exactly as
    // General does, so that such a cell needs no format of its own.
    bool shows_whole_numbers_as_general(uint32_t style) const;
    void end_stream();
    // After a failed submit to the compressor: records the failure and drops the stream and its
    // chunk, so later calls neither write into a buffer the stream took nor wait for it.
    void abandon_stream(const Error& failure);
    std::string held_row_xml() const;
    // Everything of the sheet's XML before its streamed rows: the head and the held rows.
    std::string head_xml(bool selected) const;
    // The most bytes the XML in front of the first streamed row may take by the close, or 0 when
    // that is too much to leave room for (see WorkbookState::offer_package_room).
    std::size_t head_bound() const;
    detail::SheetLayout layout(bool selected) const;
    std::string cell_name(uint32_t row, uint32_t column) const;
    Error invalid_text(uint32_t row, uint32_t column) const;
};

}  // namespace xlsx
