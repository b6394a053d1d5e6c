// The deflate interface on zlib, for builds without ISA-L (-DORVANTA_DEFLATE=zlib). Chosen at
// configure time instead of deflate.cpp; the output is the same raw deflate format, so the package
// reads alike whichever built it.
#include <zlib.h>

#include <algorithm>

#include "xlsx/deflate.hpp"
#include "xlsx/error.hpp"
#include "xlsx/zlib_compressor.hpp"

namespace xlsx::detail {

namespace {

// For the small parts: zlib's higher levels cost several times the time of its first.
constexpr int ZLIB_LEVEL = 1;
// zlib counts in 32-bit units; larger inputs go in steps of this size.
constexpr std::size_t MAX_STEP = std::size_t{1} << 30;

}  // namespace

std::unique_ptr<Compressor> make_compressor(bool final_block, std::size_t, int level) {
    return make_zlib_compressor(final_block, level == THOROUGH_LEVEL ? THOROUGH_LEVEL : ZLIB_LEVEL);
}

uint32_t crc32_update(uint32_t crc, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const Bytef*>(data);
    while (length > 0) {
        const std::size_t step = std::min(MAX_STEP, length);
        crc = static_cast<uint32_t>(crc32(crc, bytes, static_cast<uInt>(step)));
        bytes += step;
        length -= step;
    }
    return crc;
}

DeflatedPart deflate_bytes(std::string_view text, bool final_block, int) {
    DeflatedPart part;
    part.uncompressed_size = text.size();
    part.crc = crc32_update(0, text.data(), text.size());
    const std::unique_ptr<Compressor> compressor = make_zlib_compressor(final_block, ZLIB_LEVEL);
    compressor->feed(text.data(), text.size(), true, [&](const uint8_t* data, std::size_t n) {
        part.data.append(reinterpret_cast<const char*>(data), n);
    });
    return part;
}

}  // namespace xlsx::detail
