#include "csv/byte_source.hpp"

#include <algorithm>
#include <cstring>

namespace csv {

uint64_t count_line_ends(std::string_view bytes, bool& ends_with_cr) {
    uint64_t count = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            ++count;
        } else if (bytes[i] == '\n') {
            // A LF right after a CR belongs to that CR's line end.
            const bool after_cr = i > 0 ? bytes[i - 1] == '\r' : ends_with_cr;
            if (!after_cr)
                ++count;
        }
    }
    if (!bytes.empty())
        ends_with_cr = bytes.back() == '\r';
    return count;
}

size_t MemorySource::read(char* buffer, size_t size) {
    const size_t count = std::min(size, bytes_.size() - position_);
    if (count > 0)
        std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

uint64_t MemorySource::line_at(uint64_t byte_offset) const {
    bool ends_with_cr = false;
    const size_t end = static_cast<size_t>(std::min<uint64_t>(byte_offset, bytes_.size()));
    return 1 + count_line_ends(bytes_.substr(0, end), ends_with_cr);
}

}  // namespace csv
