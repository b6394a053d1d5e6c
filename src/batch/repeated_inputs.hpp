// A merge takes every input as often as the list names it: the order is the user's. A file named
// several times (by any spelling, links resolved) may still be a slip, so it is told once.
// Reads the file system but changes nothing; thread-safe as far as the log is.
#pragma once

#include <string>
#include <vector>

namespace batch {

// One WARNING per file the list names more than once, in list order, with its first spelling and
// the count.
void warn_about_repeated_inputs(const std::vector<std::string>& inputs);

}  // namespace batch
