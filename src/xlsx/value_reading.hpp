// Reading the texts of a CSV column as the numbers and dates a spreadsheet can count, decided per
// column from every value so that no value changes its meaning and no column is left half typed:
//
// - Codes: a value with a leading zero before a digit ("007", "01067") or more than 15 digits
//   makes the whole column text, exactly as written.
// - Numbers: the values that settle a decimal mark decide the column's ("1.234,56", "12,5",
//   "3.75", ".5"); a value ambiguous on its own ("1.234", "2,500") takes it. What a column cannot
//   settle alone its file settles (decide_columns): in a ","-delimited file an unquoted value
//   cannot hold a decimal comma, and the columns that settle a mark, when they agree, settle it for
//   the others. Columns whose settled values disagree, and columns left with nothing but ambiguous
//   values, stay text. Thousands separators come in groups of three; a minus in front or behind
//   ("1.234,56-"), a currency before or after ("€", "$", "£", "EUR" ...) and a percent sign
//   ("12,5 %" is 0.125) belong to the number and to its display format. A negative zero ("-0,00")
//   is 0 shown with its minus; more than 15 significant digits with a fraction are rounded to 15,
//   as a spreadsheet holds them.
// - Dates and times: dd.mm.yyyy, d.m.yyyy, dd.mm.yy, yyyy-mm-dd, ISO date-times ('T' or a blank,
//   optional seconds), hh:mm[:ss], and dd/mm/yyyy or mm/dd/yyyy in the order the column settles
//   (a first part above 12 means day first, a second part above 12 month first). Two-digit years
//   00-29 are 20xx, 30-99 19xx. Impossible dates and dates before 1900 are no dates.
// - Blanks and tabs around a number or date are dropped.
// - A column is typed only when every value that looks like a number (made of digits, separators,
//   signs, currencies and percent signs: "2.1.0", "+49 30 1234", "12-34", "31.02.2024") reads under
//   its rule; otherwise all of it stays text. Words and markers ("k.A.", "n/a", "-") stay text
//   beside the typed values.
//
// Every cell keeps a display format that shows it as the file wrote it (decimals, grouping,
// currency, percent, the date's order and separators), so the sheet looks like the file.
//
// Plain values and pure functions: safe on any thread; one ColumnFacts per thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xlsx {

enum class DecimalMark : uint8_t { Dot, Comma };
enum class DayOrder : uint8_t { DayFirst, MonthFirst };

enum class ColumnKind : uint8_t {
    Text,              // nothing in the column reads as a number or date
    Codes,             // text throughout, to be marked against "number stored as text"
    Numbers,           // values that read under the column's mark become numbers
    Dates,             // values that read as dates or times become date cells
    MixedMarks,        // held back: settled marks disagree
    AmbiguousNumbers,  // held back: every number could mean two things
    UndecidedDates,    // held back: day/month order not settled
    StrayInNumbers,    // held back: a number-like value does not read under the numbers' rule
    StrayInDates,      // held back: a number-like value does not read as the column's dates
};

// Where a column's decimal mark comes from.
enum class MarkSource : uint8_t {
    Column,        // its own values
    Delimiter,     // a ","-delimited file: unquoted values use the point
    OtherColumns,  // the file's columns that settle a mark all agree
};

struct ColumnRule {
    ColumnKind kind = ColumnKind::Text;
    // Numbers: the decimal mark; none when the numbers are whole and written without separators.
    std::optional<DecimalMark> mark;
    // Dates: the order of dd/mm/yyyy values; none leaves those values text.
    std::optional<DayOrder> order;
    // What the log tells beside the rule; reading does not depend on it.
    MarkSource mark_source = MarkSource::Column;
    bool rounded = false;  // values with more than 15 significant digits were rounded
    bool trimmed = false;  // blanks or tabs around values were dropped
    std::string example;   // Stray*: the first value, as written, that does not read
    bool operator==(const ColumnRule&) const = default;
};

// Whether two rules read every value alike (what the log says may differ).
bool reads_alike(const ColumnRule& a, const ColumnRule& b);

// Whether values of the column are text that Excel would flag as "number stored as text".
bool is_held_as_text(const ColumnRule& rule);

// What the file around a column says about decimal marks.
struct FileMarks {
    bool comma_delimited = false;
    std::optional<DecimalMark> agreed;  // the mark of every column that settles one
    bool disagree = false;              // columns settle different marks
};

// What a column's values say about its type, gathered one value at a time.
class ColumnFacts {
  public:
    void note(std::string_view value);
    // The column's rule by its own values and what its file says.
    ColumnRule decide(const FileMarks& file = {}) const;
    // Adds the marks this column's own numbers settle to `file`.
    void settle(FileMarks& file) const;

    // The sorts of number-like values.
    enum Sort : uint8_t {
        Whole,          // digits only ("42", "-7")
        DotSettled,     // reads with a decimal point only, and uses it ("3.75", ".5")
        CommaSettled,   // reads with a decimal comma only, and uses it ("12,5")
        Ambiguous,      // reads under either mark ("1.234", "2,500")
        DotGroupsOnly,  // reads under the point only, grouped ("1,234,567")
        CommaGroupsOnly,
        Date,           // dotted or ISO dates, date-times and times of day
        SlashDayFirst,  // a slash date that is real only day first
        SlashMonthFirst,
        SlashOpen,   // a slash date real in either order
        Unreadable,  // number-like, but no rule reads it
        SORTS
    };

  private:
    uint64_t count(uint32_t sorts) const;
    // The value first written among `sorts` (a bit per sort), or "".
    const std::string& first_among(uint32_t sorts) const;
    bool numbers_branch() const;

    bool code_ = false;
    bool trimmed_ = false;
    bool rounds_ = false;
    uint64_t values_ = 0;         // number-like values noted, for the order of first values
    uint64_t comma_written_ = 0;  // ambiguous values holding a ',' (quoted in a ","-file)
    uint64_t counts_[SORTS] = {};
    uint64_t first_at_[SORTS] = {};
    std::string first_[SORTS];
};

// The rules of a file's columns from their facts and the file's delimiter (0: unknown): what a
// column leaves open, the others and the delimiter settle.
std::vector<ColumnRule> decide_columns(std::span<const ColumnFacts> columns, char delimiter);

// One value read under its column's rule.
struct CellValue {
    enum class Kind : uint8_t { Text, Number, Date };
    Kind kind = Kind::Text;
    std::string number;    // Number: plain decimal text ("-1234.5"), valid for is_exact_number
    bool rounded = false;  // Number: rounded to 15 significant digits
    double serial = 0;     // Date: Excel's serial day number, the time as its fraction
    uint32_t format = 0;   // Number and Date: the display format, see number_format_code
};

// Reads `text` under `rule` into `cell` (whose buffers are reused); false leaves it text. Blanks
// and tabs around the value are not part of it.
bool read_value(const ColumnRule& rule, std::string_view text, CellValue& cell);

// The Excel number format code of a CellValue::format ("#,##0.00", "0.0 %", "dd\.mm\.yyyy").
std::string number_format_code(uint32_t format);

// Whether two CellValue::formats are both numbers' or both dates'.
bool same_kind_of_look(uint32_t a, uint32_t b);
// The look a value of look `format` is shown in when it must share `common` (a look of the same
// kind, 0 for none: a plain number, an ISO date): `common` with the value's own decimals, or its
// time of day, so that the value shows all of what it holds.
uint32_t shared_look(uint32_t common, uint32_t format);

}  // namespace xlsx
