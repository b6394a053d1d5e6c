#include "xlsx/zlib_compressor.hpp"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "xlsx/error.hpp"

namespace xlsx::detail {

namespace {

constexpr std::size_t OUTPUT_BYTES = 1 << 20;
// zlib counts in 32-bit units; larger inputs go in steps of this size.
constexpr std::size_t MAX_STEP = std::size_t{1} << 30;

// One zlib raw-deflate stream.
struct ZlibCompressor final : Compressor {
    z_stream stream{};
    std::vector<uint8_t> output;
    bool final_block;

    ZlibCompressor(bool final_block_at_end, int level) : final_block(final_block_at_end) {
        if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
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

}  // namespace

std::unique_ptr<Compressor> make_zlib_compressor(bool final_block, int level) {
    return std::make_unique<ZlibCompressor>(final_block, level);
}

}  // namespace xlsx::detail
