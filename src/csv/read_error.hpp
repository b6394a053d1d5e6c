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

  private:
    std::string file_;
    uint64_t line_;
    uint64_t byte_offset_;
    std::string problem_;
    std::string hint_;
    Kind kind_;
};

}  // namespace csv
