// The German words for a failed read (csv::ReadError), made here and nowhere else: the log, the
// terminal and the boxes all say what these functions say. A new kind of read failure needs its
// words in read_failure_text.cpp's table, and nothing more.
// Pure functions; thread-safe.
#pragma once

#include <string>

#include "csv/read_error.hpp"

namespace converter {

struct ReadFailureText {
    std::string problem;  // one sentence: what is wrong with the file
    std::string hint;     // one sentence: what the user can do; may be empty
};

ReadFailureText read_failure_text(const csv::ReadError& error);

// "file, Zeile L, Byte B: problem Hinweis: hint" (the place only when the failure has a line).
std::string read_failure_message(const csv::ReadError& error);

// An encoding's name as the log and the messages give it ("UTF-8", "Windows-1252", "ISO-8859-1
// (Latin-1)", "Mac Roman", "UTF-16 LE" ...), without a word about a byte-order mark.
const char* encoding_words(csv::Encoding encoding);

// The failure of a read in the encoding the settings chose, where no detection ran: "Datei nicht
// als UTF-8 lesbar (Kodierung eingestellt): Zeile 3, Byte 0xE4". Only for decoding failures
// (error.about_decoding()).
std::string chosen_encoding_failure_message(const csv::ReadError& error);

// "problem hint", for a line that names the file already.
std::string read_failure_cause(const csv::ReadError& error);

}  // namespace converter
