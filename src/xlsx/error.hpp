// xlsx::Error: the one exception type of the XLSX writer.
//
// Every failure of the writer (bad arguments, Excel's limits, I/O errors) is reported as an
// Error whose message names the file or cell concerned and the problem, so callers can show it
// as it stands. Thread-safety: an immutable value.
#pragma once

#include <stdexcept>
#include <string>

namespace xlsx {

class Error : public std::runtime_error {
  public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace xlsx
