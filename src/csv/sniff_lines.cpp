#include "csv/sniff_lines.hpp"

#include <algorithm>

namespace csv {

namespace {

class LineSplitter {
  public:
    LineSplitter(std::string_view text, char delimiter, bool blank_after_delimiter, bool complete)
        : text_(text),
          delimiter_(delimiter),
          blank_after_(blank_after_delimiter),
          complete_(complete) {}

    // The next record and whether it is complete, or false at the end of the text.
    bool next(SniffedLine& line, bool& complete) {
        if (at_ >= text_.size())
            return false;
        line = SniffedLine{};
        line.begin = at_;
        if (is_line_end(text_[at_])) {
            line.wholly_empty = true;
            complete = true;
            skip_line_end();
            return true;
        }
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
                complete = true;
            } else {
                complete = complete_;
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

}  // namespace

size_t SniffedLine::filled() const {
    return static_cast<size_t>(std::count_if(fields.begin(), fields.end(), [](const auto& f) {
        return f.find_first_not_of(" \t") != std::string::npos;
    }));
}

std::vector<SniffedLine> split_sniffed_lines(std::string_view text, char delimiter,
                                             bool blank_after_delimiter, bool complete) {
    LineSplitter splitter(text, delimiter, blank_after_delimiter, complete);
    std::vector<SniffedLine> lines;
    SniffedLine line;
    bool line_complete = false;
    while (splitter.next(line, line_complete) && line_complete)
        lines.push_back(std::move(line));
    return lines;
}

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

}  // namespace csv
