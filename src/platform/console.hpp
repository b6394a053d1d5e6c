// The terminal (console) the program may write to. Thread-safe; neither call throws.
#pragma once

#include <cstddef>
#include <cstdio>
#include <system_error>

namespace platform {

// Makes sure the standard input, output and error descriptors (0, 1, 2) are open, opening the null
// device in place of each one that is closed. Otherwise the next file the program opens (a
// workbook being written) would take that number, and whatever is printed to stderr would land in
// it. Call first thing in main, before anything is opened.
void ensure_standard_streams_open();

// Whether stream is attached to a terminal (a console window on Windows), not a file, pipe or
// the null device.
bool is_terminal(std::FILE* stream);

// One read of standard input, in binary: the number of bytes put into buffer, 0 at its end (a
// pipe whose writer is gone has ended), STANDARD_INPUT_NOTHING_YET when nothing came within about
// a fifth of a second (so that the caller can look at a stop request; Linux only, Windows waits
// for data or the end), or STANDARD_INPUT_FAILED with error set.
inline constexpr long STANDARD_INPUT_NOTHING_YET = -1;
inline constexpr long STANDARD_INPUT_FAILED = -2;
long read_standard_input(char* buffer, std::size_t size, std::error_code& error);

// Whether the program was started with nowhere to write to: no console and no standard error
// handed over (a windowed program started from Explorer, a shortcut or the registry verb), so
// that ensure_standard_streams_open() had to open it on the null device. What such a start has
// to say goes into a box. Always false on Linux, where a start from the file manager still has
// its stderr (and the error box decides by a terminal of its own).
bool started_without_console();

// Makes the console show the program's UTF-8 text as written (German umlauts, the dash of its
// messages) and understand the escape sequences that redraw a progress line; standard output and
// error carry the program's bytes unchanged. Windows consoles start in an OEM code page and the C
// runtime writes "\r\n" for "\n"; a Linux terminal needs nothing. Failures are ignored.
void prepare_console();

}  // namespace platform
