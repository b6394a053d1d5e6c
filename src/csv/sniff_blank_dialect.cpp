#include "csv/sniff_blank_dialect.hpp"

#include "csv/quoted_scan.hpp"

namespace csv {

namespace {

// The end of the first max_characters characters of `text`, counted as the sample counts them.
size_t sample_end(std::string_view text, size_t max_characters) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80 || (byte == '\n' && i > 0 && text[i - 1] == '\r'))
            continue;  // inside a character, or the LF of a CR LF
        if (characters == max_characters)
            return i;
        ++characters;
    }
    return text.size();
}

}  // namespace

bool blank_follows_every_delimiter(std::string_view text, char delimiter, size_t max_characters) {
    if (delimiter == ' ' || delimiter == '"')
        return false;
    text = text.substr(0, sample_end(text, max_characters));
    size_t delimiters = 0;
    bool in_quotes = false;
    bool at_field_start = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_quotes) {
            if (c == '"' && closes_quoted_field(text, i)) {
                in_quotes = false;
            }
            continue;
        }
        if (c == delimiter) {
            if (i + 1 == text.size())
                break;  // the sample ends here: what follows is not known
            if (text[i + 1] != ' ')
                return false;
            ++delimiters;
            ++i;
            at_field_start = i + 1 < text.size() && text[i + 1] == '"';
            continue;
        }
        if (c == '\n' || c == '\r') {
            at_field_start = true;
            continue;
        }
        if (c == '"' && at_field_start)
            in_quotes = true;
        at_field_start = false;
    }
    return delimiters > 0;
}

}  // namespace csv
