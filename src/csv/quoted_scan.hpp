// One step of scanning a quoted field, shared by the sniffer's passes over the sample.
// Pure; thread-safe.
#pragma once

#include <cstddef>
#include <string_view>

namespace csv {

// text[i] is a quote inside a quoted field: a doubled quote is text (i moves past its second
// half and the field goes on); any other closes the field.
inline bool closes_quoted_field(std::string_view text, std::size_t& i) {
    if (i + 1 < text.size() && text[i + 1] == '"') {
        ++i;
        return false;
    }
    return true;
}

}  // namespace csv
