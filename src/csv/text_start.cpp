#include "csv/text_start.hpp"

#include <cstring>
#include <string>

namespace csv {

TextStart inspect_text_start(ByteSource& source) {
    std::string bytes(TEXT_START_BYTES, '\0');
    bytes.resize(source.read(bytes.data(), bytes.size()));
    TextStart start;
    const bool utf32_le = bytes.compare(0, 4, std::string("\xFF\xFE\0\0", 4)) == 0;
    const bool utf32_be = bytes.compare(0, 4, std::string("\0\0\xFE\xFF", 4)) == 0;
    if (utf32_le || utf32_be) {
        start.kind = TextStart::Kind::Binary;
        start.nul_offset = utf32_le ? 2 : 0;
        start.utf32_mark = true;
        return start;
    }
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
        start.kind = TextStart::Kind::Utf16Le;
        return start;
    }
    if (bytes.compare(0, 2, "\xFE\xFF") == 0) {
        start.kind = TextStart::Kind::Utf16Be;
        return start;
    }
    const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
    if (nul != nullptr) {
        start.kind = TextStart::Kind::Binary;
        start.nul_offset = static_cast<uint64_t>(static_cast<const char*>(nul) - bytes.data());
    }
    return start;
}

}  // namespace csv
