#include "csv/xml_characters.hpp"

#include <cstring>

#include "csv/word_scan.hpp"

namespace csv {

namespace {

uint64_t count_characters(const char* data, size_t size) {
    uint64_t characters = 0;
    for (size_t i = 0; i < size; ++i)
        characters += (static_cast<unsigned char>(data[i]) & 0xC0) != 0x80;
    return characters;
}

// Marks (at least) the first byte below 0x20, and any 0xEF, the lead byte of U+F000..U+FFFF.
uint64_t candidates(uint64_t word) {
    using namespace word_scan;
    const uint64_t below_space = (word - ONES * 0x20) & ~word & HIGH_BITS;
    return below_space | match(word, '\xEF');
}

}  // namespace

// `kept` is where the text written so far ends: the line's characters before the dropped one
// are its kept ones (moved towards the start when a mark was dropped) and its dropped marks.
void XmlCharacterFilter::note_first(const char* data, size_t kept) {
    dropped_.first_line = line_ends_ + 1;
    const size_t from = line_start_in_piece_ ? line_start_ : 0;
    const uint64_t before = line_start_in_piece_ ? 0 : characters_before_piece_;
    dropped_.first_column =
        before + count_characters(data + from, kept - from) + marks_in_line_ + 1;
}

size_t XmlCharacterFilter::filter(char* data, size_t size) {
    line_start_in_piece_ = false;
    size_t read = 0;
    size_t write = 0;
    while (read < size) {
        // Text is mostly printable: eight bytes at a time up to the next byte worth a look.
        while (read + 8 <= size) {
            uint64_t word = word_scan::load(data + read);
            const uint64_t marks = candidates(word);
            const size_t plain = marks == 0 ? 8 : word_scan::first_marked(marks);
            if (write != read)
                std::memmove(data + write, data + read, plain);
            read += plain;
            write += plain;
            if (plain > 0)
                at_line_start_ = false;
            if (marks != 0)
                break;
        }
        if (read >= size)
            break;
        const auto byte = static_cast<unsigned char>(data[read]);
        size_t length = 1;
        bool drop = false;
        bool line_start_mark = false;
        if (byte == '\n') {
            if (after_cr_)
                note_line_start(write + 1);  // the LF of a CR LF: the same line end
            else
                note_line_end(write + 1);
            after_cr_ = false;
            at_line_start_ = true;
        } else if (byte == '\r') {
            note_line_end(write + 1);
            after_cr_ = true;
            at_line_start_ = true;
        } else {
            after_cr_ = false;
            if (byte < 0x20) {
                drop = byte != '\t';
            } else if (byte == 0xEF) {
                length = 3;  // the text holds whole characters
                const auto second = static_cast<unsigned char>(data[read + 1]);
                const auto third = static_cast<unsigned char>(data[read + 2]);
                drop = second == 0xBF && third >= 0xBE;
                line_start_mark = at_line_start_ && second == 0xBB && third == 0xBF;
            }
            // A line may begin with several marks; what follows them still begins it.
            at_line_start_ = line_start_mark;
        }
        if (line_start_mark) {
            if (dropped_.line_start_marks++ == 0)
                dropped_.first_mark_line = line_ends_ + 1;
            ++marks_in_line_;
        } else if (drop) {
            if (dropped_.count == 0)
                note_first(data, write);
            ++dropped_.count;
        } else {
            std::memmove(data + write, data + read, length);
            write += length;
        }
        read += length;
    }
    if (dropped_.count == 0) {
        // Only the first dropped character's place is wanted; until it is found, the line's
        // characters so far are carried into the next piece.
        const size_t from = line_start_in_piece_ ? line_start_ : 0;
        characters_before_piece_ += count_characters(data + from, write - from) + marks_in_line_;
        marks_in_line_ = 0;
    }
    return write;
}

}  // namespace csv
