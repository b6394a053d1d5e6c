// The CSV parser: turns UTF-8 text into records, in place.
//
// Rules: RFC 4180 quoting with doubled quotes; a quote only opens a quoted field at the field's
// start, elsewhere it is text; after a closing quote, text up to the next delimiter is appended as
// it stands; quoted fields may hold delimiters and line breaks (kept as they are); LF, CR LF and
// lone CR end a record; wholly empty lines are skipped; a quote never closed takes the rest of the
// input as the field's value. Record widths are not checked here: the table pads short records
// and widens itself for long ones.
//
// In place: input is placed in the builder's arena at or after arena().size(); the unquoted cell
// text is written back at arena().size() (never ahead of the input), so the arena ends up holding
// exactly the cells' text. Input may arrive in chunks split anywhere. Not thread-safe.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "csv/table_builder.hpp"

namespace csv {

class Parser {
  public:
    // row_limit: stop after that many records below the header record.
    Parser(char delimiter, std::optional<size_t> row_limit);

    // Parses the arena bytes [begin, end); precondition begin >= builder.arena().size(). Returns
    // true once the row limit is reached: the caller stops feeding.
    bool feed(TableBuilder& builder, size_t begin, size_t end);
    // The input has ended: closes an open field and record (an unterminated quote included).
    void finish(TableBuilder& builder);

  private:
    enum class State { RecordStart, FieldStart, Unquoted, Quoted, QuoteInQuoted };

    bool limit_reached(const TableBuilder& builder) const {
        return row_limit_ && builder.record_count() > *row_limit_;
    }

    char delimiter_;
    std::optional<size_t> row_limit_;
    std::array<bool, 256> ends_unquoted_{};  // delimiter, LF, CR
    State state_ = State::RecordStart;
    bool stopped_ = false;
};

}  // namespace csv
