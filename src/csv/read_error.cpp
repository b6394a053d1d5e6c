/*
 * Turns the place of a failure into the text what() returns, and fills a ReadErrorDetails with the
 * facts of one kind of failure, leaving its other fields at their defaults.
 */
#include "csv/read_error.hpp"

#include <utility>

namespace csv {

namespace {

std::string describe(const std::string& file, uint64_t line, uint64_t byte_offset) {
    std::string text = file;
    if (line > 0)
        text += ", line " + std::to_string(line) + ", byte " + std::to_string(byte_offset);
    return text + ": cannot be read as CSV";
}

}  // namespace

ReadErrorDetails ReadErrorDetails::of_system_error(std::error_code error) {
    ReadErrorDetails details;
    details.system_error = error;
    return details;
}

ReadErrorDetails ReadErrorDetails::of_byte(Encoding encoding, unsigned char byte) {
    ReadErrorDetails details;
    details.encoding = encoding;
    details.byte = byte;
    return details;
}

ReadErrorDetails ReadErrorDetails::of_special_file(SpecialFile file) {
    ReadErrorDetails details;
    details.special_file = file;
    return details;
}

// The base class is initialised first, so describe() reads `file` before file_ moves its contents
// away.
ReadError::ReadError(Kind kind, std::string file, uint64_t line, uint64_t byte_offset,
                     Details details)
    : std::runtime_error(describe(file, line, byte_offset)),
      kind_(kind),
      file_(std::move(file)),
      line_(line),
      byte_offset_(byte_offset),
      details_(std::move(details)) {}

}  // namespace csv
