#include "csv/byte_source.hpp"

#include <algorithm>
#include <cstring>

namespace csv {

size_t MemorySource::read(char* buffer, size_t size) {
    const size_t count = std::min(size, bytes_.size() - position_);
    if (count > 0)
        std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return count;
}

void LineEndCounter::unit(uint32_t unit) {
    if (unit == '\r') {
        ++line_ends_;
    } else if (unit == '\n' && !after_cr_) {
        ++line_ends_;
    }
    after_cr_ = unit == '\r';
}

void LineEndCounter::count(std::string_view bytes) {
    if (units_ == LineUnits::Bytes) {
        for (const char c : bytes)
            unit(static_cast<unsigned char>(c));
        return;
    }
    const bool big_endian = units_ == LineUnits::Utf16Be;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (odd_byte_ < 0) {
            odd_byte_ = byte;
            continue;
        }
        const auto first = static_cast<uint32_t>(odd_byte_);
        unit(big_endian ? (first << 8) | byte : first | (uint32_t{byte} << 8));
        odd_byte_ = -1;
    }
}

uint64_t MemorySource::line_at(uint64_t byte_offset, LineUnits units) const {
    const size_t end = static_cast<size_t>(std::min<uint64_t>(byte_offset, bytes_.size()));
    LineEndCounter counter(units);
    counter.count(bytes_.substr(0, end));
    return 1 + counter.line_ends();
}

}  // namespace csv
