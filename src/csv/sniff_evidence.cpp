/*
 * Reads the sample once for one candidate as a small state machine: inside or outside quotes, at a
 * field's start or not, in a record or not. Each line end closes the open record and stores its
 * field count, which scoring later compares across records.
 */
#include "csv/sniff_evidence.hpp"

#include <string_view>

#include "csv/quoted_scan.hpp"

namespace csv {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

DelimiterEvidence collect_evidence(const Sample& sample, char delimiter) {
    DelimiterEvidence evidence;
    evidence.delimiter = delimiter;
    const std::string_view text = sample.text;

    bool in_record = false;
    bool at_field_start = true;
    bool in_quotes = false;
    size_t fields = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_quotes) {
            if (c == '"' && closes_quoted_field(text, i)) {
                in_quotes = false;
            }
            continue;
        }
        if (c == '\n' || c == '\r') {
            // The LF of a CR LF and an empty line both arrive with in_record false, so neither
            // adds a count.
            if (in_record)
                evidence.field_counts.push_back(fields);
            in_record = false;
            at_field_start = true;
            fields = 1;
            continue;
        }
        in_record = true;
        if (c == delimiter) {
            ++fields;
            ++evidence.occurrences;
            const bool between_digits =
                i > 0 && is_digit(text[i - 1]) && i + 1 < text.size() && is_digit(text[i + 1]);
            const bool before_blank = i + 1 < text.size() && text[i + 1] == ' ';
            if (between_digits || before_blank)
                ++evidence.value_like_occurrences;
            at_field_start = true;
            continue;
        }
        if (c == '"' && at_field_start)
            in_quotes = true;
        at_field_start = false;
    }
    // A record cut short could show too few fields and make a consistent delimiter look ragged.
    if (in_record && (!sample.truncated || evidence.field_counts.empty())) {
        evidence.field_counts.push_back(fields);
    }
    return evidence;
}

}  // namespace csv
