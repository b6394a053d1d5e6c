// Reading the texts of a CSV column as the numbers and dates a spreadsheet can count, decided per
// column from every value so that no value changes its meaning:
//
// - Codes: a value with a leading zero before a digit ("007", "01067") or more than 15 digits
//   makes the whole column text, exactly as written. A leading '+' ("+49 30 ...") is text and
//   decides nothing.
// - Numbers: the values that settle a decimal mark decide the column's ("1.234,56", "12,5",
//   "3.75"); a value ambiguous on its own ("1.234", "2,500") takes it. Columns whose settled
//   values disagree read only plain decimals ("3.75"); columns with nothing but ambiguous values
//   stay text. Thousands separators come in groups of three; a minus in front or behind
//   ("1.234,56-"), a currency before or after ("€", "$", "£", "EUR" ...) and a percent sign
//   ("12,5 %" is 0.125) belong to the number and to its display format.
// - Dates and times: dd.mm.yyyy, d.m.yyyy, dd.mm.yy, yyyy-mm-dd, ISO date-times ('T' or a blank,
//   optional seconds), hh:mm[:ss], and dd/mm/yyyy or mm/dd/yyyy in the order the column settles
//   (a first part above 12 means day first, a second part above 12 month first). Two-digit years
//   00-29 are 20xx, 30-99 19xx. Impossible dates and dates before 1900 stay text.
// - Whatever does not read under its column's rule stays text exactly as in the file.
//
// Every cell keeps a display format that shows it as the file wrote it (decimals, grouping,
// currency, percent, the date's order and separators), so the sheet looks like the file.
//
// Plain values and pure functions: safe on any thread; one ColumnFacts per thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace xlsx {

enum class DecimalMark : uint8_t { Dot, Comma };
enum class DayOrder : uint8_t { DayFirst, MonthFirst };

enum class ColumnKind : uint8_t {
    Text,              // nothing in the column reads as a number or date
    Codes,             // text throughout, to be marked against "number stored as text"
    Numbers,           // values that read under the column's mark become numbers
    Dates,             // values that read as dates or times become date cells
    MixedMarks,        // held back: settled marks disagree, only plain decimals become numbers
    AmbiguousNumbers,  // held back: every number could mean two things, all stays text
    UndecidedDates,    // held back: day/month order not settled, all stays text
};

struct ColumnRule {
    ColumnKind kind = ColumnKind::Text;
    // Numbers: the decimal mark; none when the numbers are whole and written without separators.
    std::optional<DecimalMark> mark;
    // Dates: the order of dd/mm/yyyy values; none leaves those values text.
    std::optional<DayOrder> order;
    bool operator==(const ColumnRule&) const = default;
};

// Whether values of the column are text that Excel would flag as "number stored as text".
bool is_held_as_text(const ColumnRule& rule);

// What a column's values say about its type, gathered one value at a time.
class ColumnFacts {
  public:
    void note(std::string_view value);
    ColumnRule decide() const;

  private:
    bool code_ = false;
    uint64_t dot_settled_ = 0;
    uint64_t comma_settled_ = 0;
    uint64_t ambiguous_ = 0;  // also values that read under one mark only without using it
    uint64_t whole_ = 0;
    uint64_t dates_ = 0;  // every date or time but the dd/mm/yyyy kind
    uint64_t day_first_ = 0;
    uint64_t month_first_ = 0;
    uint64_t slash_open_ = 0;
};

// One value read under its column's rule.
struct CellValue {
    enum class Kind : uint8_t { Text, Number, Date };
    Kind kind = Kind::Text;
    std::string number;   // Number: plain decimal text ("-1234.5"), valid for is_exact_number
    double serial = 0;    // Date: Excel's serial day number, the time as its fraction
    uint32_t format = 0;  // Number and Date: the display format, see number_format_code
};

// Reads `text` under `rule` into `cell` (whose buffers are reused); false leaves it text.
bool read_value(const ColumnRule& rule, std::string_view text, CellValue& cell);

// The Excel number format code of a CellValue::format ("#,##0.00", "0.0 %", "dd\.mm\.yyyy").
std::string number_format_code(uint32_t format);

}  // namespace xlsx
