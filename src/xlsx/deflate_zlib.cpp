// The deflate interface on zlib, for builds without ISA-L (the MinGW cross build: Debian ships
// zlib for MinGW but no ISA-L). Chosen at configure time instead of deflate.cpp; the output is
// the same raw deflate format, so the package reads alike whichever built it.
#include <zlib.h>

#include <algorithm>

#include "xlsx/deflate.hpp"
#include "xlsx/error.hpp"

namespace xlsx::detail {

namespace {

constexpr std::size_t OUTPUT_BYTES = 1 << 20;
// For every part: zlib's higher levels cost several times the time of its first.
constexpr int ZLIB_LEVEL = 1;
// zlib counts in 32-bit units; larger inputs go in steps of this size.
constexpr std::size_t MAX_STEP = std::size_t{1} << 30;

// CRC-32 polynomial arithmetic (reflected) for combining two CRCs: zlib's own crc32_combine takes
// a 32-bit length on Windows, which a sheet of several GiB would overflow.
constexpr uint32_t POLYNOMIAL = 0xEDB88320u;

uint32_t multiply_modulo(uint32_t a, uint32_t b) {
    uint32_t mask = 1u << 31;
    uint32_t product = 0;
    for (;;) {
        if (a & mask) {
            product ^= b;
            if ((a & (mask - 1)) == 0)
                break;
        }
        mask >>= 1;
        b = (b & 1) ? (b >> 1) ^ POLYNOMIAL : b >> 1;
    }
    return product;
}

// x^(8 * bytes) modulo the polynomial: the factor that shifts a CRC over `bytes` zero bytes.
uint32_t shift_factor(uint64_t bytes) {
    uint32_t power = 1u << 30;  // x^1, squared below to x^2, x^4, ...
    for (int i = 0; i < 3; ++i)
        power = multiply_modulo(power, power);  // x^8: one byte
    uint32_t factor = 1u << 31;                 // x^0
    while (bytes != 0) {
        if (bytes & 1)
            factor = multiply_modulo(power, factor);
        power = multiply_modulo(power, power);
        bytes >>= 1;
    }
    return factor;
}

}  // namespace

// One zlib raw-deflate stream.
struct ZlibCompressor final : Compressor {
    z_stream stream{};
    std::vector<uint8_t> output;
    bool final_block;

    explicit ZlibCompressor(bool final_block_at_end) : final_block(final_block_at_end) {
        if (deflateInit2(&stream, ZLIB_LEVEL, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            throw Error(Error::Kind::Compression, "deflate failed: cannot start zlib", {});
        output.resize(OUTPUT_BYTES);
    }
    ~ZlibCompressor() override { deflateEnd(&stream); }
    ZlibCompressor(const ZlibCompressor&) = delete;
    ZlibCompressor& operator=(const ZlibCompressor&) = delete;

    void restart(std::string_view history, int) override {
        if (deflateReset(&stream) != Z_OK)
            throw Error(Error::Kind::Compression, "deflate failed", {});
        if (history.size() > (1u << MAX_WBITS))
            history = history.substr(history.size() - (1u << MAX_WBITS));
        if (!history.empty() &&
            deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(history.data()),
                                 static_cast<uInt>(history.size())) != Z_OK)
            throw Error(Error::Kind::Compression, "deflate failed", {});
    }

    // Feeds `length` bytes (or, with `last`, flushes); hands every piece of output to `sink`.
    void feed(const char* data, std::size_t length, bool last, const Sink& sink) override {
        std::size_t pos = 0;
        do {
            const std::size_t step = std::min(MAX_STEP, length - pos);
            const bool final_step = last && pos + step == length;
            const int flush = !final_step ? Z_NO_FLUSH : final_block ? Z_FINISH : Z_SYNC_FLUSH;
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data + pos));
            stream.avail_in = static_cast<uInt>(step);
            for (;;) {
                stream.next_out = output.data();
                stream.avail_out = static_cast<uInt>(output.size());
                const int status = deflate(&stream, flush);
                if (status == Z_STREAM_ERROR)
                    throw Error(Error::Kind::Compression, "deflate failed", {});
                const std::size_t produced = output.size() - stream.avail_out;
                if (produced > 0)
                    sink(output.data(), produced);
                if (flush == Z_FINISH ? status == Z_STREAM_END
                                      : stream.avail_in == 0 && stream.avail_out != 0)
                    break;
            }
            pos += step;
        } while (pos < length);
    }
};

std::unique_ptr<Compressor> make_compressor(bool final_block, std::size_t, int) {
    return std::make_unique<ZlibCompressor>(final_block);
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

uint32_t crc32_join(uint32_t crc_a, uint32_t crc_b, uint64_t length_b) {
    return multiply_modulo(shift_factor(length_b), crc_a) ^ crc_b;
}

DeflatedPart deflate_bytes(std::string_view text, bool final_block, int) {
    DeflatedPart part;
    part.uncompressed_size = text.size();
    part.crc = crc32_update(0, text.data(), text.size());
    ZlibCompressor compressor(final_block);
    compressor.feed(text.data(), text.size(), true, [&](const uint8_t* data, std::size_t n) {
        part.data.append(reinterpret_cast<const char*>(data), n);
    });
    return part;
}

}  // namespace xlsx::detail
