// The terminal (console) the program may write to. Thread-safe; neither call throws.
#pragma once

#include <cstdio>

namespace platform {

// Whether stream is attached to a terminal (a console window on Windows), not a file or pipe.
bool is_terminal(std::FILE* stream);

// Makes the console show the program's UTF-8 text as written (German umlauts, the dash of its
// messages) and understand the escape sequences that redraw a progress line; standard output and
// error carry the program's bytes unchanged. Windows consoles start in an OEM code page and the C
// runtime writes "\r\n" for "\n"; a Linux terminal needs nothing. Failures are ignored.
void prepare_console();

}  // namespace platform
