// The one error type of the CSV library: what went wrong, where (file, line counted from 1,
// byte offset counted from 0 in the file) and a hint how to fix it. Line 0 means the failure is
// not tied to a place in the text (the file cannot be opened, for instance).
// The message is German because it ends up in the program's log.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace csv {

class ReadError : public std::runtime_error {
  public:
    enum class Kind {
        Access,      // the file cannot be opened or read
        Decoding,    // a byte sequence is not valid in the encoding
        NotText,     // the file is evidently no text (a binary signature, many NUL bytes)
        Workbook,    // the file is an Excel workbook (.xlsx or .xls) with another name
        NotRegular,  // a pipe, a device or a socket: it may never end, and no trial helps
    };

    ReadError(std::string file, uint64_t line, uint64_t byte_offset, std::string problem,
              std::string hint, Kind kind = Kind::Access);

    Kind kind() const { return kind_; }
    const std::string& file() const { return file_; }
    uint64_t line() const { return line_; }
    uint64_t byte_offset() const { return byte_offset_; }
    const std::string& problem() const { return problem_; }
    const std::string& hint() const { return hint_; }
    // Decoding errors of UTF-8 only: valid multi-byte sequences stood before the invalid one, or
    // in the rest of the chunk after it, so the text is most likely UTF-8 with a stray byte.
    bool utf8_text_around() const { return utf8_text_around_; }
    void set_utf8_text_around(bool seen) { utf8_text_around_ = seen; }

  private:
    std::string file_;
    uint64_t line_;
    uint64_t byte_offset_;
    std::string problem_;
    std::string hint_;
    Kind kind_;
    bool utf8_text_around_ = false;
};

}  // namespace csv
