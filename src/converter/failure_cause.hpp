// The cause of a failure said once, for the line a person at the terminal reads about a failed
// file (the log keeps the whole chain).
// Pure function; thread-safe.
#pragma once

#include <exception>
#include <string>

namespace converter {

// A read whose every encoding trial failed for a reason no encoding can change (the file cannot
// be opened or read) gives that reason with its hint, once rather than once per trial; every
// other failure gives its own message.
std::string failure_cause(const std::exception_ptr& failure);

}  // namespace converter
