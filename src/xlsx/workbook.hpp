// xlsx::Workbook: writes an .xlsx file of named worksheets, streaming cell data to disk.
//
// Contract:
// - The constructor checks that the target folder exists and that a file can be created in it;
//   otherwise it throws Error. Nothing appears at `path` until close() succeeds: the package is
//   built in a temporary file beside it and renamed over `path` at the end.
// - close() writes the file, synced to the disk before it is renamed to `path` and the folder
//   synced after; on failure it throws Error, removes its temporary files and leaves any older
//   file at `path` untouched. A second close() after a failed one throws the same error
//   again and does nothing else; a close() after a successful one does nothing.
// - A close() after a failed write or add_table still produces a valid workbook of everything
//   that was accepted before, unless the write failed to store streamed cells (a full disk):
//   then add_worksheet() and close() throw that failure, and close() removes the temporary files.
// - The destructor never throws; a workbook that was never closed leaves no file behind.
//
// Thread-safety: one thread at a time per Workbook (and its Worksheets). Different Workbooks are
// independent. While a big sheet streams, two helper threads complete its shared-string cells
// and deflate them beside the caller; a sheet whose data fits in the first 64 KB chunk is
// compressed on the caller's thread when it ends, without any helper.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "xlsx/cell_rules.hpp"
#include "xlsx/error.hpp"
#include "xlsx/worksheet.hpp"

namespace xlsx {

struct WorkbookOptions {
    // ZIP64 structures are written for entries, offsets or counts at or past these thresholds.
    // Tests lower them to exercise ZIP64 without gigabytes of data.
    uint64_t zip64_size_threshold = 0xFFFFFFFFu;
    uint32_t zip64_entry_threshold = 0xFFFFu;
    // Short texts go into one shared table up to these limits, which bound its memory (about
    // 60 MB at most: 16 MiB of hash slots, the texts, 5 bytes per text); past them, texts are
    // written into their cells. Tests lower them.
    uint32_t max_shared_strings = 1'572'864;
    std::size_t max_shared_string_bytes = 32 << 20;
    // The caller knows the data to be small (a few megabytes of sheet XML at most): the sheets
    // are deflated at a slower level that finds more, which costs little at that size. Left
    // false, a big sheet keeps the fast levels its time calls for.
    bool small_data = false;
};

class Workbook {
  public:
    explicit Workbook(std::filesystem::path path, WorkbookOptions options = {});
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Throws Error for a name Excel refuses (see is_valid_sheet_name) or one already used
    // (compared ignoring case). The reference stays valid for the workbook's lifetime.
    Worksheet& add_worksheet(std::string_view name);
    Worksheet* get_worksheet_by_name(std::string_view name);

    // The cell format that shows numbers in the Excel number format `format_code` ("#,##0.00",
    // "dd\.mm\.yyyy"), for Worksheet::write_number; asking twice gives the same format. Throws
    // Error for an empty code, one longer than 255 characters or one that is not valid UTF-8.
    uint32_t number_format_style(std::string_view format_code);
    // The custom number formats made so far, and the cell format of one already made.
    size_t number_format_count() const;
    std::optional<uint32_t> existing_number_format_style(std::string_view format_code) const;

    void close();
    // Like close(), but the workbook appears only where nothing is at the path yet: an existing
    // file is kept (the check and the rename are one step) and false is returned, with the
    // temporary files removed. Used for a partial workbook, which must never replace a file.
    bool close_without_replacing();

    // For many workbooks finished at about the same time (a batch): prepare_close() writes the
    // whole package and has the system start putting it on the disk; nothing is at the path
    // yet. close_together() then closes such workbooks at once: their data is synced, each is
    // renamed over its path and each folder synced once, which costs the disk far less than one
    // close() after another. It never throws: a workbook that failed keeps its failure, and its
    // close() throws it; a close() of one that succeeded does nothing. A workbook that was not
    // prepared is prepared first; close() of a prepared one closes it alone.
    void prepare_close();
    static void close_together(std::span<Workbook* const> books);

    // Whether the workbook is at its path (a close or close_together succeeded).
    bool is_closed() const;
    const std::filesystem::path& path() const;

  private:
    bool publish(bool replace);
    void write_whole_package();
    std::unique_ptr<WorkbookState> state_;
};

}  // namespace xlsx
