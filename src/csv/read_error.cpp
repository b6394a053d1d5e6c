#include "csv/read_error.hpp"

#include <utility>

namespace csv {

namespace {

std::string compose(const std::string& file, uint64_t line, uint64_t byte_offset,
                    const std::string& problem, const std::string& hint) {
    std::string text = file;
    if (line > 0) {
        text += ", Zeile " + std::to_string(line) + ", Byte " + std::to_string(byte_offset);
    }
    text += ": " + problem;
    if (!hint.empty())
        text += " Hinweis: " + hint;
    return text;
}

}  // namespace

ReadError::ReadError(std::string file, uint64_t line, uint64_t byte_offset, std::string problem,
                     std::string hint, Kind kind)
    : std::runtime_error(compose(file, line, byte_offset, problem, hint)),
      file_(std::move(file)),
      line_(line),
      byte_offset_(byte_offset),
      problem_(std::move(problem)),
      hint_(std::move(hint)),
      kind_(kind) {}

}  // namespace csv
