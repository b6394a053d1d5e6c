#include "csv/parser.hpp"

#include <cstring>

#include "csv/word_scan.hpp"

namespace csv {

Parser::Parser(Dialect dialect, std::optional<size_t> row_limit)
    : delimiter_(dialect.delimiter),
      row_limit_(row_limit),
      after_delimiter_(dialect.blank_after_delimiter ? State::AfterDelimiter : State::FieldStart) {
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
    if (state_ == State::RecordStart)
        return;
    if (state_ == State::Quoted)
        builder.note_open_quote();
    builder.end_cell(builder.arena().size());
    if (!builder.end_record())
        builder.arena().set_size(builder.text_end());
    state_ = State::RecordStart;
}

Parser::QuoteRole Parser::undecided(size_t quote, size_t position, Resume phase) {
    resume_ = phase;
    resume_offset_ = position - quote;
    return QuoteRole::Undecided;
}

Parser::QuoteRole Parser::decided(QuoteRole role, size_t until) {
    decided_role_ = role;
    decided_until_ = until;
    return role;
}

// The quote at `quote` lies inside a quoted field.
Parser::QuoteRole Parser::classify_quote(const char* data, size_t quote, size_t end, bool at_end) {
    const Resume resume = resume_;
    resume_ = Resume::None;
    if (resume == Resume::Search)
        return search_closing_quote(data, quote, quote + resume_offset_, end, at_end);

    const size_t next = quote + 1;
    if (next == end)
        return at_end ? QuoteRole::Closing : undecided(quote, quote, Resume::None);
    if (data[next] == '"')
        return QuoteRole::Escaped;
    if (ends_field(data[next]))
        return QuoteRole::Closing;
    // Blanks between a closing quote and the delimiter ("a" ,"b") were always read as text after
    // the field; that stays so.
    size_t after_blanks = resume == Resume::Blanks ? quote + resume_offset_ : next;
    while (after_blanks < end && is_blank(data[after_blanks]))
        ++after_blanks;
    if (after_blanks == end)
        return at_end ? QuoteRole::Closing : undecided(quote, after_blanks, Resume::Blanks);
    if (after_blanks > next && ends_field(data[after_blanks]))
        return QuoteRole::Closing;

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
            return at_end ? decided(QuoteRole::Closing, end) : undecided(quote, at, Resume::Search);
        }
        if (data[at] != '"')
            return decided(QuoteRole::Closing, at);
        const size_t next = at + 1;
        if (next == end) {
            return at_end ? decided(QuoteRole::Literal, at) : undecided(quote, at, Resume::Search);
        }
        if (data[next] == '"') {
            at = next + 1;
            continue;
        }
        if (ends_field(data[next]))
            return decided(QuoteRole::Literal, at);
        size_t after_blanks = next;
        while (after_blanks < end && is_blank(data[after_blanks]))
            ++after_blanks;
        if (after_blanks == end) {
            return at_end ? decided(QuoteRole::Closing, at) : undecided(quote, at, Resume::Search);
        }
        if (after_blanks > next && ends_field(data[after_blanks]))
            return decided(QuoteRole::Closing, at);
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
            case State::RecordStart: {
                const char c = data[read];
                if (c == '\n' || c == '\r') {
                    if (c == '\r' || !after_cr_)
                        builder.note_empty_line();
                    after_cr_ = c == '\r';
                    ++read;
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
            case State::AfterDelimiter:
                // The blank belongs to the delimiter; a quote after it opens a quoted field.
                if (data[read] == ' ')
                    ++read;
                state_ = State::FieldStart;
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
                    state_ = after_delimiter_;
                    continue;
                }
                if (!builder.end_record())
                    write = builder.text_end();
                after_cr_ = c == '\r';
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
                if (stop < end)
                    state_ = State::QuoteInQuoted;
                continue;
            }
            case State::QuoteInQuoted:
                // The usual quotes, doubled or closing, are told by the next byte alone.
                if (read + 1 < end) {
                    const char next = data[read + 1];
                    if (next == '"') {
                        data[write++] = '"';
                        read += 2;
                        state_ = State::Quoted;
                        continue;
                    }
                    if (ends_unquoted_[static_cast<unsigned char>(next)]) {
                        read += 1;
                        state_ = State::Unquoted;
                        continue;
                    }
                }
                switch (classify_quote(data, read, end, at_end)) {
                    case QuoteRole::Escaped:
                        data[write++] = '"';
                        read += 2;
                        state_ = State::Quoted;
                        continue;
                    case QuoteRole::Literal:
                        data[write++] = '"';
                        read += 1;
                        state_ = State::Quoted;
                        continue;
                    case QuoteRole::Closing:
                        read += 1;
                        state_ = State::Unquoted;  // the delimiter, line end or text after it
                        continue;
                    case QuoteRole::Undecided:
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
