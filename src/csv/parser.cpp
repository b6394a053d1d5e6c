#include "csv/parser.hpp"

#include <cstring>

#include "csv/word_scan.hpp"

namespace csv {

Parser::Parser(Dialect dialect, std::optional<size_t> row_limit)
    : delimiter_(dialect.delimiter),
      row_limit_(row_limit),
      after_delimiter_(dialect.blank_after_delimiter ? State::kAfterDelimiter
                                                     : State::kFieldStart) {
    ends_unquoted_[static_cast<unsigned char>(delimiter_)] = true;
    ends_unquoted_['\n'] = true;
    ends_unquoted_['\r'] = true;
}

bool Parser::feed(TableBuilder& builder, size_t begin, size_t end) {
    return parse(builder, begin, end, false);
}

void Parser::finish(TableBuilder& builder) {
    if (stopped_)
        return;
    if (held_ > 0) {
        const size_t begin = builder.arena().size();
        const size_t end = begin + held_;
        held_ = 0;
        if (parse(builder, begin, end, true))
            return;
    }
    if (state_ == State::kRecordStart)
        return;
    builder.end_cell(builder.arena().size());
    builder.end_record();
    state_ = State::kRecordStart;
}

Parser::QuoteRole Parser::undecided(size_t quote, size_t position, Resume phase) {
    resume_ = phase;
    resume_offset_ = position - quote;
    return QuoteRole::kUndecided;
}

Parser::QuoteRole Parser::decided(QuoteRole role, size_t until) {
    decided_role_ = role;
    decided_until_ = until;
    return role;
}

// The quote at `quote` lies inside a quoted field.
Parser::QuoteRole Parser::classify_quote(const char* data, size_t quote, size_t end, bool at_end) {
    const Resume resume = resume_;
    resume_ = Resume::kNone;
    if (resume == Resume::kSearch)
        return search_closing_quote(data, quote, quote + resume_offset_, end, at_end);

    const size_t next = quote + 1;
    if (next == end)
        return at_end ? QuoteRole::kClosing : undecided(quote, quote, Resume::kNone);
    if (data[next] == '"')
        return QuoteRole::kEscaped;
    if (ends_field(data[next]))
        return QuoteRole::kClosing;
    // Blanks between a closing quote and the delimiter ("a" ,"b") were always read as text after
    // the field; that stays so.
    size_t after_blanks = resume == Resume::kBlanks ? quote + resume_offset_ : next;
    while (after_blanks < end && is_blank(data[after_blanks]))
        ++after_blanks;
    if (after_blanks == end)
        return at_end ? QuoteRole::kClosing : undecided(quote, after_blanks, Resume::kBlanks);
    if (after_blanks > next && ends_field(data[after_blanks]))
        return QuoteRole::kClosing;

    if (quote < decided_until_)
        return decided_role_;
    return search_closing_quote(data, quote, after_blanks, end, at_end);
}

// A stray quote: whether a proper closing quote follows on the same line, searched from `from`
// (never a position inside a run of quotes). What the parser will meet first decides: a proper
// closing quote makes the stray quote text; a line end, or a quote the parser would take as closing
// for its trailing blanks, leaves the old rule (the stray quote closes the field).
Parser::QuoteRole Parser::search_closing_quote(const char* data, size_t quote, size_t from,
                                               size_t end, bool at_end) {
    size_t at = from;
    for (;;) {
        while (at < end && data[at] != '"' && data[at] != '\n' && data[at] != '\r')
            ++at;
        if (at == end) {
            return at_end ? decided(QuoteRole::kClosing, end)
                          : undecided(quote, at, Resume::kSearch);
        }
        if (data[at] != '"')
            return decided(QuoteRole::kClosing, at);
        const size_t next = at + 1;
        if (next == end) {
            return at_end ? decided(QuoteRole::kLiteral, at)
                          : undecided(quote, at, Resume::kSearch);
        }
        if (data[next] == '"') {
            at = next + 1;
            continue;
        }
        if (ends_field(data[next]))
            return decided(QuoteRole::kLiteral, at);
        size_t after_blanks = next;
        while (after_blanks < end && is_blank(data[after_blanks]))
            ++after_blanks;
        if (after_blanks == end) {
            return at_end ? decided(QuoteRole::kClosing, at)
                          : undecided(quote, at, Resume::kSearch);
        }
        if (after_blanks > next && ends_field(data[after_blanks]))
            return decided(QuoteRole::kClosing, at);
        at = after_blanks;  // another stray quote
    }
}

bool Parser::parse(TableBuilder& builder, size_t read, size_t end, bool at_end) {
    if (stopped_)
        return true;
    TextArena& arena = builder.arena();
    char* const data = arena.data();
    size_t write = arena.size();
    decided_until_ = 0;
    held_ = 0;
    while (read < end) {
        switch (state_) {
            case State::kRecordStart: {
                const char c = data[read];
                if (c == '\n' || c == '\r') {
                    if (c == '\r' || !after_cr_)
                        builder.note_empty_line();
                    after_cr_ = c == '\r';
                    ++read;
                    continue;
                }
                state_ = State::kFieldStart;
                continue;
            }
            case State::kFieldStart:
                if (data[read] == '"') {
                    ++read;
                    state_ = State::kQuoted;
                } else {
                    state_ = State::kUnquoted;
                }
                continue;
            case State::kAfterDelimiter:
                if (data[read] == ' ') {
                    if (read + 1 == end && !at_end) {
                        held_ = end - read;  // the blank: whether a quote follows is not known
                        break;
                    }
                    if (read + 1 < end && data[read + 1] == '"') {
                        read += 2;
                        state_ = State::kQuoted;
                        continue;
                    }
                }
                state_ = State::kFieldStart;
                continue;
            case State::kUnquoted: {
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
                    state_ = after_delimiter_;
                    continue;
                }
                builder.end_record();
                after_cr_ = c == '\r';
                state_ = State::kRecordStart;
                if (limit_reached(builder)) {
                    stopped_ = true;
                    arena.set_size(write);
                    return true;
                }
                continue;
            }
            case State::kQuoted: {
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
                if (stop < end)
                    state_ = State::kQuoteInQuoted;
                continue;
            }
            case State::kQuoteInQuoted:
                // The usual quotes, doubled or closing, are told by the next byte alone.
                if (read + 1 < end) {
                    const char next = data[read + 1];
                    if (next == '"') {
                        data[write++] = '"';
                        read += 2;
                        state_ = State::kQuoted;
                        continue;
                    }
                    if (ends_unquoted_[static_cast<unsigned char>(next)]) {
                        read += 1;
                        state_ = State::kUnquoted;
                        continue;
                    }
                }
                switch (classify_quote(data, read, end, at_end)) {
                    case QuoteRole::kEscaped:
                        data[write++] = '"';
                        read += 2;
                        state_ = State::kQuoted;
                        continue;
                    case QuoteRole::kLiteral:
                        data[write++] = '"';
                        read += 1;
                        state_ = State::kQuoted;
                        continue;
                    case QuoteRole::kClosing:
                        read += 1;
                        state_ = State::kUnquoted;  // the delimiter, line end or text after it
                        continue;
                    case QuoteRole::kUndecided:
                        held_ = end - read;
                        break;
                }
                break;
        }
        break;  // only a held-back decision leaves the switch without `continue`
    }
    if (held_ > 0)
        std::memmove(data + write, data + read, held_);
    arena.set_size(write);
    return false;
}

}  // namespace csv
