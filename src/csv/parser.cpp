#include "csv/parser.hpp"

#include <cstring>

#include "csv/word_scan.hpp"

namespace csv {

Parser::Parser(char delimiter, std::optional<size_t> row_limit)
    : delimiter_(delimiter), row_limit_(row_limit) {
    ends_unquoted_[static_cast<unsigned char>(delimiter)] = true;
    ends_unquoted_['\n'] = true;
    ends_unquoted_['\r'] = true;
}

bool Parser::feed(TableBuilder& builder, size_t read, size_t end) {
    if (stopped_)
        return true;
    TextArena& arena = builder.arena();
    char* const data = arena.data();
    size_t write = arena.size();
    while (read < end) {
        switch (state_) {
            case State::RecordStart: {
                const char c = data[read];
                if (c == '\n' || c == '\r') {
                    ++read;  // an empty line, or the LF of a CR LF
                    continue;
                }
                state_ = State::FieldStart;
                continue;
            }
            case State::FieldStart:
                if (data[read] == '"') {
                    ++read;
                    state_ = State::Quoted;
                } else {
                    state_ = State::Unquoted;
                }
                continue;
            case State::Unquoted: {
                // Eight bytes at a time while none of them ends the field. Storing a whole word at
                // `write` only overwrites input already consumed, as long as write + 8 <= read + 8
                // covers no unread byte: always when the word is consumed whole, and for a
                // partial word when the gap between write and read is at least eight bytes.
                while (read + 8 <= end) {
                    const uint64_t word = word_scan::load(data + read);
                    const uint64_t stops = word_scan::match(word, delimiter_) |
                                           word_scan::match(word, '\n') |
                                           word_scan::match(word, '\r');
                    if (stops != 0) {
                        const size_t length = word_scan::first_marked(stops);
                        if (read - write >= 8) {
                            std::memcpy(data + write, &word, 8);
                        } else {
                            for (size_t k = 0; k < length; ++k)
                                data[write + k] = data[read + k];
                        }
                        write += length;
                        read += length;
                        break;
                    }
                    std::memcpy(data + write, &word, 8);
                    write += 8;
                    read += 8;
                }
                while (read < end && !ends_unquoted_[static_cast<unsigned char>(data[read])]) {
                    data[write++] = data[read++];
                }
                if (read == end)
                    continue;
                const char c = data[read++];
                builder.end_cell(write);
                if (c == delimiter_) {
                    state_ = State::FieldStart;
                    continue;
                }
                builder.end_record();
                state_ = State::RecordStart;
                if (limit_reached(builder)) {
                    stopped_ = true;
                    arena.set_size(write);
                    return true;
                }
                continue;
            }
            case State::Quoted: {
                // Same word-wise copy as above, up to the next quote.
                size_t stop = end;
                while (read + 8 <= end) {
                    const uint64_t word = word_scan::load(data + read);
                    const uint64_t quotes = word_scan::match(word, '"');
                    if (quotes != 0) {
                        const size_t length = word_scan::first_marked(quotes);
                        if (read - write >= 8) {
                            std::memcpy(data + write, &word, 8);
                        } else {
                            for (size_t k = 0; k < length; ++k)
                                data[write + k] = data[read + k];
                        }
                        write += length;
                        read += length;
                        stop = read;
                        break;
                    }
                    std::memcpy(data + write, &word, 8);
                    write += 8;
                    read += 8;
                }
                if (stop == end) {
                    while (read < end && data[read] != '"')
                        data[write++] = data[read++];
                    stop = read;
                }
                if (stop < end) {
                    read = stop + 1;
                    state_ = State::QuoteInQuoted;
                }
                continue;
            }
            case State::QuoteInQuoted:
                if (data[read] == '"') {
                    data[write++] = '"';
                    ++read;
                    state_ = State::Quoted;
                } else {
                    state_ = State::Unquoted;  // the delimiter, line end or text after the quote
                }
                continue;
        }
    }
    arena.set_size(write);
    return false;
}

void Parser::finish(TableBuilder& builder) {
    if (stopped_ || state_ == State::RecordStart)
        return;
    builder.end_cell(builder.arena().size());
    builder.end_record();
    state_ = State::RecordStart;
}

}  // namespace csv
