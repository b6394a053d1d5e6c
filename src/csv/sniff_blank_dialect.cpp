#include "csv/sniff_blank_dialect.hpp"

#include <string_view>

namespace csv {

bool blank_follows_every_delimiter(const Sample& sample, char delimiter) {
    if (delimiter == ' ' || delimiter == '"')
        return false;
    const std::string_view text = sample.text;
    size_t delimiters = 0;
    bool in_quotes = false;
    bool at_field_start = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_quotes) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    ++i;
                } else {
                    in_quotes = false;
                }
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
        if (c == '\n') {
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
