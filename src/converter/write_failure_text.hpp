// The German words for a failure of the XLSX writer (xlsx::Error), made here and nowhere else:
// the log, the terminal and the boxes all say what this function says. A new kind of writer
// failure needs its words in write_failure_text.cpp's table, and nothing more.
// Pure function; thread-safe.
#pragma once

#include <string>

#include "xlsx/error.hpp"

namespace converter {

// One sentence naming the file or the cell and the problem, with the system's words where the
// system gave any.
std::string write_failure_message(const xlsx::Error& error);

}  // namespace converter
