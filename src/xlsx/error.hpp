// xlsx::Error: the one exception type of the XLSX writer.
//
// Every failure of the writer (bad arguments, Excel's limits, I/O errors) is reported as an
// Error with a kind and the facts that go with it (the file, the sheet and cell, the operating
// system's words), so a caller can word it for its users; what() is a short English description
// for developers naming the file or cell concerned and the problem. Thread-safety: an immutable
// value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace xlsx {

class Error : public std::runtime_error {
  public:
    enum class Kind {
        // A call the writer's contract forbids (a closed workbook, cells out of order, a bad
        // range or name, ...) or a failure inside the writer: what() says which.
        Internal,
        TooManyRows,     // a row past Excel's 1,048,576: sheet, row, column
        TooManyColumns,  // a column past Excel's 16,384: sheet, row, column
        InvalidText,     // a cell's text is not valid UTF-8: sheet, row, column
        FolderMissing,   // the workbook's folder does not exist: path (the workbook)
        TargetIsFolder,  // the workbook's path names a folder: path
        TargetReadOnly,  // the file at the workbook's path may not be written: path, reason
        CannotCreate,    // no file can be made beside path; reason (may be empty)
        CannotWrite,     // writing, syncing or renaming path failed: path, reason
        CannotRead,      // reading back the temporary file path failed: path, reason
        Compression,     // the compressor failed
    };

    struct Details {
        std::filesystem::path path;
        std::string reason;  // the operating system's words
        std::string sheet;
        uint32_t row = 0;  // counted from 0, as the writer's calls count them
        uint32_t column = 0;

        static Details file(std::filesystem::path path, std::string reason = {}) {
            Details details;
            details.path = std::move(path);
            details.reason = std::move(reason);
            return details;
        }
        static Details cell(std::string sheet, uint32_t row, uint32_t column) {
            Details details;
            details.sheet = std::move(sheet);
            details.row = row;
            details.column = column;
            return details;
        }
    };

    // A call the contract forbids (Kind::Internal).
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    Error(Kind kind, const std::string& message, Details details)
        : std::runtime_error(message), kind_(kind), details_(std::move(details)) {}

    Kind kind() const { return kind_; }
    const Details& details() const { return details_; }

  private:
    Kind kind_ = Kind::Internal;
    Details details_;
};

}  // namespace xlsx
