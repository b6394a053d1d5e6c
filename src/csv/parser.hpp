// The CSV parser: turns UTF-8 text into records, in place.
//
// Rules: RFC 4180 quoting with doubled quotes; a quote opens a quoted field at the field's start
// (in the blank-after-delimiter dialect also right after the one blank that follows a delimiter,
// and that blank is then not part of the value); elsewhere a quote is text. Inside a quoted field a
// quote closes the field when the delimiter, a line end or the end of input follows it, directly
// or after blanks. Any other quote is a stray quote: it stays text when a proper closing quote
// (one followed directly by the delimiter, a line end or the end of input) follows later on the
// same line, and otherwise closes the field as before, so a field never runs across a line end it
// would not cross without that look-ahead. After a closing quote, text up to the next delimiter is
// appended as it stands. Quoted fields may hold delimiters and line breaks (kept as they are); LF,
// CR LF and lone CR end a record; wholly empty lines are skipped (and counted for line numbers);
// a quote never closed takes the rest of the input as the field's value. Record widths are not
// checked here: the table builder settles them.
//
// In place: input is placed in the builder's arena at or after arena().size(); the unquoted cell
// text is written back at arena().size() (never ahead of the input), so the arena ends up holding
// exactly the cells' text. Input may arrive in chunks split anywhere: where the parser cannot
// decide before the chunk ends (a quote whose meaning depends on what follows), it holds the
// undecided bytes back, moved to arena().size(), and the caller places the next chunk right after
// them. Not thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "csv/table_builder.hpp"

namespace csv {

struct Dialect {
    char delimiter = ';';
    // ", " style: a blank after every delimiter, which belongs to the delimiter (it is not part
    // of the value); a quote after that blank opens a quoted field.
    bool blank_after_delimiter = false;
};

class Parser {
  public:
    // row_limit: stop after that many records below the header record.
    Parser(Dialect dialect, std::optional<size_t> row_limit);
    Parser(char delimiter, std::optional<size_t> row_limit)
        : Parser(Dialect{delimiter, false}, row_limit) {}

    // Parses the arena bytes [begin, end); precondition begin >= builder.arena().size(), and
    // begin == builder.arena().size() when the previous call held bytes back: those held bytes are
    // the first held_back() bytes of the range. Returns true once the row limit is reached: the
    // caller stops feeding.
    bool feed(TableBuilder& builder, size_t begin, size_t end);
    // Bytes the last feed left undecided at builder.arena().size(); the next chunk goes after them.
    size_t held_back() const { return held_; }
    // The input has ended: decides held bytes, closes an open field and record (an unterminated
    // quote included).
    void finish(TableBuilder& builder);

  private:
    enum class State {
        RecordStart,
        FieldStart,
        AfterDelimiter,  // blank-after-delimiter dialect only
        Unquoted,
        Quoted,
        QuoteInQuoted,  // at a quote inside a quoted field, not yet consumed
    };
    enum class QuoteRole { Escaped, Closing, Literal, Undecided };
    // Where the decision about a held quote stopped, so a long line is not searched again.
    enum class Resume { None, Blanks, Search };

    bool parse(TableBuilder& builder, size_t read, size_t end, bool at_end);
    QuoteRole classify_quote(const char* data, size_t quote, size_t end, bool at_end);
    QuoteRole search_closing_quote(const char* data, size_t quote, size_t from, size_t end,
                                   bool at_end);
    QuoteRole undecided(size_t quote, size_t position, Resume phase);
    QuoteRole decided(QuoteRole role, size_t until);

    bool ends_field(char c) const { return c == delimiter_ || c == '\n' || c == '\r'; }
    bool is_blank(char c) const { return c == ' ' && delimiter_ != ' '; }
    bool limit_reached(const TableBuilder& builder) const {
        return row_limit_ && builder.record_count() > *row_limit_;
    }

    char delimiter_;
    std::optional<size_t> row_limit_;
    std::array<bool, 256> ends_unquoted_{};  // delimiter, LF, CR
    State after_delimiter_;                  // AfterDelimiter in the blank-after-delimiter dialect
    State state_ = State::RecordStart;
    bool after_cr_ = false;  // the last line end was a CR: a LF right after it is part of it
    bool stopped_ = false;
    size_t held_ = 0;
    Resume resume_ = Resume::None;
    size_t resume_offset_ = 0;  // from the held quote
    // A stray quote's look-ahead also settles every later stray quote before `decided_until_` (the
    // same closing quote or line end lies ahead of them), so a line of stray quotes is searched
    // once. Positions of the current parse call.
    size_t decided_until_ = 0;
    QuoteRole decided_role_ = QuoteRole::Closing;
};

}  // namespace csv
