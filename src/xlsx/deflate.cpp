#include "xlsx/deflate.hpp"

#include <algorithm>
#include <cstring>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include "xlsx/error.hpp"
#include "xlsx/zlib_compressor.hpp"

namespace xlsx::detail {

namespace {

constexpr std::size_t STREAM_OUTPUT_BYTES = 256 << 10;

template <typename T>
std::unique_ptr<T[]> uninitialised(std::size_t count) {
    return std::unique_ptr<T[]>(new T[count]);
}

// igzip's level buffer holds its hash table and a token buffer of one token per input byte at
// most; an input smaller than the largest buffer needs no more tokens than it has bytes.
std::size_t level_buffer_bytes(int level, std::size_t input_bytes) {
    struct Sizes {
        std::size_t min, small, medium, large;
    };
    static constexpr Sizes SIZES[] = {
        {ISAL_DEF_LVL1_MIN, ISAL_DEF_LVL1_SMALL, ISAL_DEF_LVL1_MEDIUM, ISAL_DEF_LVL1_LARGE},
        {ISAL_DEF_LVL2_MIN, ISAL_DEF_LVL2_SMALL, ISAL_DEF_LVL2_MEDIUM, ISAL_DEF_LVL2_LARGE},
        {ISAL_DEF_LVL3_MIN, ISAL_DEF_LVL3_SMALL, ISAL_DEF_LVL3_MEDIUM, ISAL_DEF_LVL3_LARGE},
    };
    const Sizes& sizes = SIZES[std::clamp(level, 1, 3) - 1];
    if (input_bytes == 0)
        return sizes.large;
    if (input_bytes <= 1 * IGZIP_K)
        return sizes.min;
    if (input_bytes <= 16 * IGZIP_K)
        return sizes.small;
    if (input_bytes <= 32 * IGZIP_K)
        return sizes.medium;
    return sizes.large;
}

}  // namespace

// One igzip stream with its level buffer.
struct IgzipCompressor final : Compressor {
    isal_zstream stream;
    std::unique_ptr<uint8_t[]> level_buffer;
    std::unique_ptr<uint8_t[]> output;
    std::size_t output_bytes;
    bool final_block;

    IgzipCompressor(bool final_block_at_end, int level, std::size_t level_buffer_bytes,
                    std::size_t output_capacity)
        : level_buffer(uninitialised<uint8_t>(level_buffer_bytes)),
          output(uninitialised<uint8_t>(output_capacity)),
          output_bytes(output_capacity),
          final_block(final_block_at_end) {
        isal_deflate_init(&stream);
        stream.level = static_cast<uint32_t>(level);
        stream.level_buf = level_buffer.get();
        stream.level_buf_size = static_cast<uint32_t>(level_buffer_bytes);
        stream.gzip_flag = IGZIP_DEFLATE;
        stream.end_of_stream = 0;
        stream.flush = NO_FLUSH;
    }

    void restart(std::string_view history, int level) override {
        isal_deflate_reset(&stream);  // keeps the level buffer
        stream.level = static_cast<uint32_t>(level);
        stream.end_of_stream = 0;
        stream.flush = NO_FLUSH;
        if (history.empty())
            return;
        if (history.size() > ISAL_DEF_HIST_SIZE)
            history = history.substr(history.size() - ISAL_DEF_HIST_SIZE);
        if (isal_deflate_set_dict(&stream,
                                  reinterpret_cast<uint8_t*>(const_cast<char*>(history.data())),
                                  static_cast<uint32_t>(history.size())) != COMP_OK)
            throw Error(Error::Kind::Compression, "deflate failed", {});
    }

    void feed(const char* data, std::size_t length, bool last, const Sink& sink) override {
        stream.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(data));
        stream.avail_in = static_cast<uint32_t>(length);
        if (last) {
            if (final_block) {
                stream.end_of_stream = 1;
            } else {
                stream.flush = SYNC_FLUSH;
            }
        }
        while (true) {
            stream.next_out = output.get();
            stream.avail_out = static_cast<uint32_t>(output_bytes);
            if (isal_deflate(&stream) != COMP_OK)
                throw Error(Error::Kind::Compression, "deflate failed", {});
            const std::size_t produced = output_bytes - stream.avail_out;
            if (produced > 0)
                sink(output.get(), produced);
            if (stream.avail_in > 0 || stream.avail_out == 0)
                continue;
            if (!last)
                break;
            const bool complete = final_block ? stream.internal_state.state == ZSTATE_END
                                              : stream.internal_state.state == ZSTATE_NEW_HDR;
            if (complete)
                break;
        }
    }
};

uint32_t crc32_update(uint32_t crc, const void* data, std::size_t length) {
    return crc32_gzip_refl(crc, static_cast<const unsigned char*>(data), length);
}

DeflatedPart deflate_bytes(std::string_view text, bool final_block, int level) {
    DeflatedPart part;
    part.uncompressed_size = text.size();
    part.crc = crc32_update(0, text.data(), text.size());
    const std::unique_ptr<Compressor> compressor = make_compressor(final_block, text.size(), level);
    // isal takes 32-bit lengths; the parts given here are far smaller, but stay correct anyway.
    constexpr std::size_t STEP = 1u << 30;
    std::size_t pos = 0;
    do {
        const std::size_t length = std::min(STEP, text.size() - pos);
        const bool last = pos + length == text.size();
        compressor->feed(text.data() + pos, length, last, [&](const uint8_t* data, std::size_t n) {
            part.data.append(reinterpret_cast<const char*>(data), n);
        });
        pos += length;
    } while (pos < text.size());
    return part;
}

std::unique_ptr<Compressor> make_compressor(bool final_block, std::size_t input_bytes, int level) {
    if (level == THOROUGH_LEVEL)
        return make_zlib_compressor(final_block, level);
    return std::make_unique<IgzipCompressor>(
        final_block, level, level_buffer_bytes(level, input_bytes),
        input_bytes == 0 ? STREAM_OUTPUT_BYTES
                         : std::min<std::size_t>(STREAM_OUTPUT_BYTES, input_bytes + 1024));
}

}  // namespace xlsx::detail
