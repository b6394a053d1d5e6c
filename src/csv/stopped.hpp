// Thrown by a read whose stop token asked it to stop; the caller asked for it, so it is no error
// to report.
#pragma once

#include <stdexcept>

namespace csv {

class ReadStopped : public std::runtime_error {
  public:
    ReadStopped() : std::runtime_error("reading stopped on request") {}
};

}  // namespace csv
