// Dropping the characters a workbook cannot hold from decoded text before it is parsed: XML 1.0
// has no place for the C0 control characters other than tab, LF and CR (NUL above all, which
// database exports pad fields with) nor for U+FFFE and U+FFFF. Nothing else is touched, so the
// values keep every other character and the record structure stays as it was.
//
// The filter sees the decoded text piece by piece, in file order, and counts the dropped
// characters and where the first of them stood (its line and its character column, both from 1;
// LF, CR LF and lone CR end a line, inside quoted fields too, as the file's lines run).
// Not thread-safe: one filter per read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace csv {

struct DroppedCharacters {
    uint64_t count = 0;
    uint64_t first_line = 0;    // 0: none dropped
    uint64_t first_column = 0;  // characters (code points) from the line's start, from 1
    // Byte-order marks (U+FEFF) at the start of a line: what is left of files joined one after
    // another, which would otherwise stick to the first value of their line ("\uFEFFName").
    uint64_t line_start_marks = 0;
    uint64_t first_mark_line = 0;  // 0: none dropped
};

class XmlCharacterFilter {
  public:
    // Removes the characters from the valid UTF-8 text data[0, size), which holds only whole
    // characters, and returns its new size.
    size_t filter(char* data, size_t size);

    const DroppedCharacters& dropped() const { return dropped_; }

  private:
    void note_first(const char* data, size_t kept);
    void note_line_end(size_t after) {
        ++line_ends_;
        note_line_start(after);
    }
    void note_line_start(size_t at) {
        line_start_ = at;
        line_start_in_piece_ = true;
        characters_before_piece_ = 0;
        marks_in_line_ = 0;
    }

    DroppedCharacters dropped_;
    uint64_t line_ends_ = 0;
    bool after_cr_ = false;
    bool at_line_start_ = true;
    // Where the current line started in the text kept so far: in this piece at line_start_, or
    // before it, with characters_before_piece_ characters of it in earlier pieces. Positions
    // count the kept text, which moves towards the start as characters are dropped.
    size_t line_start_ = 0;
    bool line_start_in_piece_ = false;
    uint64_t characters_before_piece_ = 0;
    // Marks dropped from the current line in this piece: characters of the line all the same.
    uint64_t marks_in_line_ = 0;
};

}  // namespace csv
