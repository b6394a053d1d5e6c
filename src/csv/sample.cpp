#include "csv/sample.hpp"

#include <cstdio>
#include <vector>

#include "csv/read_error.hpp"
#include "csv/single_byte_decoding.hpp"
#include "csv/utf16_decoding.hpp"
#include "csv/utf8_validation.hpp"

namespace csv {

namespace {

size_t utf8_sequence_length(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// Takes characters from valid UTF-8 text until max_characters, normalising line ends.
// Returns how many bytes of `text` were used.
size_t take_characters(std::string_view text, size_t max_characters, std::string& out) {
    size_t i = 0;
    size_t characters = 0;
    while (i < text.size() && characters < max_characters) {
        const char c = text[i];
        if (c == '\r') {
            out += '\n';
            ++i;
            if (i < text.size() && text[i] == '\n')
                ++i;
        } else {
            const size_t length = utf8_sequence_length(static_cast<unsigned char>(c));
            out.append(text.substr(i, length));
            i += length;
        }
        ++characters;
    }
    return i;
}

size_t count_characters(std::string_view text) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++characters) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            i += 2;
        } else {
            i += utf8_sequence_length(static_cast<unsigned char>(text[i]));
        }
    }
    return characters;
}

}  // namespace

Sample read_sample(ByteSource& source, Encoding encoding, size_t max_characters) {
    // Four bytes per character at most, a byte-order mark and one byte to see whether more follows.
    const size_t budget = max_characters * 4 + 4;
    std::vector<char> raw(budget);
    const size_t got = source.read(raw.data(), budget);
    const bool at_end = got < budget;

    std::string decoded;
    size_t skipped = 0;
    bool failed = false;
    size_t failure_offset = 0;
    if (is_single_byte(encoding)) {
        decoded.resize(got * 3 + 8);
        const SingleByteDecode result =
            decode_single_byte(encoding, raw.data(), got, decoded.data());
        decoded.resize(result.written);
        failed = result.invalid;
        failure_offset = result.consumed;
    } else if (encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be) {
        const bool big_endian = encoding == Encoding::Utf16Be;
        if (got >= 2 && std::string_view(raw.data(), 2) == (big_endian ? "\xFE\xFF" : "\xFF\xFE"))
            skipped = 2;
        decoded.resize(got * 2 + 8);
        const Utf16Decode result =
            decode_utf16(big_endian, raw.data() + skipped, got - skipped, decoded.data(), at_end);
        // A broken unit reads as U+FFFD, as in the read.
        decoded.resize(result.written);
    } else {
        if (encoding == Encoding::Utf8Sig && got >= 3 && raw[0] == '\xEF' && raw[1] == '\xBB' &&
            raw[2] == '\xBF') {
            skipped = 3;
        }
        const Utf8Scan scan = scan_utf8(raw.data() + skipped, got - skipped, at_end);
        decoded.assign(raw.data() + skipped, scan.valid_length);
        failed = scan.invalid;
        failure_offset = skipped + scan.valid_length;
    }

    Sample sample;
    const size_t used = take_characters(decoded, max_characters, sample.text);
    const size_t taken = count_characters(sample.text);
    if (failed && taken < max_characters) {
        throw ReadError(
            ReadError::Kind::UnreadableStart, source.name(), source.line_at(failure_offset),
            failure_offset,
            ReadErrorDetails::of_byte(encoding, static_cast<unsigned char>(raw[failure_offset])));
    }
    sample.truncated = used < decoded.size() || failed || !at_end;
    return sample;
}

Sample sample_from_text(std::string_view text, size_t max_characters) {
    Sample sample;
    const size_t used = take_characters(text, max_characters, sample.text);
    sample.truncated = used < text.size();
    return sample;
}

}  // namespace csv
