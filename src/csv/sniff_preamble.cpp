/*
 * Looks for a table header further down than the first line. LineSplitter cuts the start of the
 * text into records, and find_preamble then walks them in order: lines up to the first separating
 * one, the run of separators, the header, the data rows. Each check that fails returns an empty
 * Preamble, which leaves the first line as the header. Only when all checks pass are the leading
 * lines moved into the result.
 */
#include "csv/sniff_preamble.hpp"

#include <algorithm>

namespace csv {

namespace {

struct Line {
    std::vector<std::string> fields;
    size_t begin = 0;
    bool complete = false;  // ended by a line end (or by the end of a complete text)
    bool wholly_empty = false;

    // Blanks and tabs alone do not fill a field, so a line such as "; ;" has no filled fields.
    size_t filled() const {
        return static_cast<size_t>(std::count_if(fields.begin(), fields.end(), [](const auto& f) {
            return f.find_first_not_of(" \t") != std::string::npos;
        }));
    }
};

// A forward-only cursor over text_, which it views without owning, so the text must outlive it.
// Between calls at_ stands on the first byte of the next record.
class LineSplitter {
  public:
    LineSplitter(std::string_view text, char delimiter, bool blank_after_delimiter, bool complete)
        : text_(text),
          delimiter_(delimiter),
          blank_after_(blank_after_delimiter),
          complete_(complete) {}

    // The next record, or false at the end of the text. A quoted field may span line ends.
    bool next(Line& line) {
        if (at_ >= text_.size())
            return false;
        line = Line{};
        line.begin = at_;
        if (is_line_end(text_[at_])) {
            line.wholly_empty = true;
            line.complete = true;
            skip_line_end();
            return true;
        }
        // A delimiter as the last byte still opens a field: "a;" goes round once more, reads an
        // empty field at the text's end and gives two fields.
        for (;;) {
            std::string field;
            bool ended_by_delimiter = false;
            read_field(field, ended_by_delimiter);
            line.fields.push_back(std::move(field));
            if (ended_by_delimiter) {
                ++at_;
                if (blank_after_ && at_ < text_.size() && text_[at_] == ' ')
                    ++at_;
                continue;
            }
            if (at_ < text_.size()) {
                skip_line_end();
                line.complete = true;
            } else {
                line.complete = complete_;
            }
            return true;
        }
    }

  private:
    bool is_line_end(char c) const { return c == '\n' || c == '\r'; }

    void skip_line_end() {
        if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n')
            ++at_;
        ++at_;
    }

    // Stops at the delimiter or line end that ends the field (not consumed), or at the text's end.
    void read_field(std::string& field, bool& ended_by_delimiter) {
        if (at_ < text_.size() && text_[at_] == '"') {
            ++at_;
            while (at_ < text_.size()) {
                // A doubled quote stands for one quote character and the field goes on; a single
                // one closes the quoted part.
                if (text_[at_] == '"') {
                    if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
                        field += '"';
                        at_ += 2;
                        continue;
                    }
                    ++at_;
                    break;
                }
                field += text_[at_++];
            }
        }
        // Also runs after a closing quote, so text between it and the delimiter joins the field:
        // "ab"c reads as abc.
        while (at_ < text_.size() && text_[at_] != delimiter_ && !is_line_end(text_[at_]))
            field += text_[at_++];
        ended_by_delimiter = at_ < text_.size() && text_[at_] == delimiter_;
    }

    std::string_view text_;
    char delimiter_;
    bool blank_after_;
    bool complete_;
    size_t at_ = 0;
};

bool separates(const Line& line) {
    return line.complete && (line.wholly_empty || line.filled() == 0);
}

// A CR LF counts once, at its CR; a lone CR or a lone LF counts as well.
uint64_t line_ends_in(std::string_view text) {
    uint64_t ends = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            ++ends;
        else if (text[i] == '\r')
            ++ends;
    }
    return ends;
}

}  // namespace

Preamble find_preamble(std::string_view text, char delimiter, bool blank_after_delimiter,
                       bool complete) {
    // When the look cuts the text off, its last line may be partial and must not be judged by its
    // width.
    const bool whole = complete && text.size() <= PREAMBLE_LOOK_BYTES;
    text = text.substr(0, PREAMBLE_LOOK_BYTES);
    LineSplitter splitter(text, delimiter, blank_after_delimiter, whole);
    std::vector<Line> lines;
    Line line;
    // Moving from line is fine because next() resets it before filling it again.
    while (splitter.next(line) && line.complete)
        lines.push_back(std::move(line));

    size_t separator = 0;
    while (separator < lines.size() && !separates(lines[separator]))
        ++separator;
    // Nothing stands before the separator, or there is no separator at all.
    if (separator == 0 || separator == lines.size())
        return {};
    size_t header = separator;
    while (header < lines.size() && separates(lines[header]))
        ++header;
    // The header needs at least one complete line below it.
    if (header + 1 >= lines.size())
        return {};

    const Line& names = lines[header];
    const size_t width = names.fields.size();
    if (names.filled() != width)
        return {};  // a column without a name: no clear header
    size_t rows = 0;
    for (size_t i = header + 1; i < lines.size(); ++i) {
        // Empty lines between rows are tolerated, but a line of delimiters only must match the
        // width like a data row.
        if (lines[i].wholly_empty)
            continue;
        if (lines[i].fields.size() != width)
            return {};
        ++rows;
    }
    if (rows == 0)
        return {};
    for (size_t i = 0; i < separator; ++i) {
        // Doubling avoids rounding: with a width of 5, two filled fields pass (4) and three do not
        // (6).
        if (lines[i].filled() * 2 > width)
            return {};
    }

    Preamble preamble;
    // Only lines before the separator are moved from, so names, which refers to a later element,
    // stays intact.
    for (size_t i = 0; i < separator; ++i)
        preamble.lines.push_back(std::move(lines[i].fields));
    preamble.text_length = names.begin;
    preamble.line_ends = line_ends_in(text.substr(0, names.begin));
    return preamble;
}

}  // namespace csv
