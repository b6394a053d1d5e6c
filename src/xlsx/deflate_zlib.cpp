// The deflate interface on zlib, for builds without ISA-L (-DORVANTA_DEFLATE=zlib). Chosen at
// configure time instead of deflate.cpp; the output is the same raw deflate format, so the package
// reads alike whichever built it.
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
