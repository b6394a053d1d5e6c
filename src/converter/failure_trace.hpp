// Describing a caught failure for the log: its type (demangled), its message and the chain of
// failures nested in it (std::nested_exception), one per line.
// Pure functions; thread-safe.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace converter {

// The failure's own message: what(), or for a failure of the CSV reader or the XLSX writer its
// words (read_failure_text.hpp, write_failure_text.hpp); "Unbekannter Fehler" for something not
// derived from std::exception.
std::string failure_message(const std::exception_ptr& failure);

// "type: message" for the failure, then one indented "verursacht durch type: message" line per
// nested failure, innermost last.
std::string failure_chain(const std::exception_ptr& failure);

// The same chain as lines, one per failure, for a log entry over several lines.
std::vector<std::string> failure_chain_lines(const std::exception_ptr& failure);

}  // namespace converter
