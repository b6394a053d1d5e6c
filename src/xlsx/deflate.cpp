#include "xlsx/deflate.hpp"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include "xlsx/error.hpp"

namespace xlsx::detail {

namespace {

constexpr std::size_t OUTPUT_BYTES = 1 << 20;

}  // namespace

// One igzip stream with its level buffer.
struct IgzipCompressor {
    isal_zstream stream;
    std::vector<uint8_t> level_buffer;
    std::vector<uint8_t> output;

    explicit IgzipCompressor(bool final_block_at_end) {
        isal_deflate_init(&stream);
        level_buffer.resize(ISAL_DEF_LVL1_DEFAULT);
        stream.level = DEFLATE_LEVEL;
        stream.level_buf = level_buffer.data();
        stream.level_buf_size = static_cast<uint32_t>(level_buffer.size());
        stream.gzip_flag = IGZIP_DEFLATE;
        stream.end_of_stream = 0;
        stream.flush = NO_FLUSH;
        final_block = final_block_at_end;
        output.resize(OUTPUT_BYTES);
    }

    bool final_block;

    // Feeds `length` bytes (or, with `last`, flushes); hands every full output buffer to `sink`.
    template <typename Sink>
    void feed(const char* data, std::size_t length, bool last, Sink&& sink) {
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
            stream.next_out = output.data();
            stream.avail_out = static_cast<uint32_t>(output.size());
            if (isal_deflate(&stream) != COMP_OK)
                throw Error("deflate failed");
            const std::size_t produced = output.size() - stream.avail_out;
            if (produced > 0)
                sink(output.data(), produced);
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

uint32_t crc32_join(uint32_t crc_a, uint32_t crc_b, uint64_t length_b) {
    return static_cast<uint32_t>(crc32_combine64(crc_a, crc_b, static_cast<z_off64_t>(length_b)));
}

DeflatedPart deflate_bytes(std::string_view text, bool final_block) {
    DeflatedPart part;
    part.uncompressed_size = text.size();
    part.crc = crc32_update(0, text.data(), text.size());
    IgzipCompressor compressor(final_block);
    // isal takes 32-bit lengths; the parts given here are far smaller, but stay correct anyway.
    constexpr std::size_t STEP = 1u << 30;
    std::size_t pos = 0;
    do {
        const std::size_t length = std::min(STEP, text.size() - pos);
        const bool last = pos + length == text.size();
        compressor.feed(text.data() + pos, length, last, [&](const uint8_t* data, std::size_t n) {
            part.data.append(reinterpret_cast<const char*>(data), n);
        });
        pos += length;
    } while (pos < text.size());
    return part;
}

DeflateStream::DeflateStream(File& spill, std::size_t chunk_bytes, int chunks,
                             ChunkRewriter* rewriter)
    : spill_(spill), rewriter_(rewriter), compressor_(std::make_unique<IgzipCompressor>(false)) {
    for (int i = 0; i < chunks; ++i) {
        Chunk chunk;
        chunk.data = std::make_unique<char[]>(chunk_bytes);
        chunk.capacity = chunk_bytes;
        empty_.push_back(std::move(chunk));
    }
    result_.offset = spill_.size();
    thread_ = std::thread([this] { run(); });
}

DeflateStream::~DeflateStream() {
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
        full_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void DeflateStream::rethrow_failure_locked() {
    if (failure_)
        std::rethrow_exception(failure_);
}

Chunk DeflateStream::take_empty() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !empty_.empty() || failure_; });
    rethrow_failure_locked();
    Chunk chunk = std::move(empty_.back());
    empty_.pop_back();
    chunk.used = 0;
    return chunk;
}

void DeflateStream::submit(Chunk chunk) {
    {
        std::lock_guard lock(mutex_);
        rethrow_failure_locked();
        full_.push_back(std::move(chunk));
    }
    changed_.notify_all();
}

DeflateStream::Result DeflateStream::finish() {
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    rethrow_failure_locked();
    return result_;
}

void DeflateStream::run() {
    const auto sink = [&](const uint8_t* data, std::size_t n) {
        spill_.write(data, n);
        result_.compressed_size += n;
    };
    const ChunkRewriter::Emit compress = [&](const char* data, std::size_t n) {
        result_.crc = crc32_update(result_.crc, data, n);
        result_.uncompressed_size += n;
        compressor_->feed(data, n, false, sink);
    };
    try {
        while (true) {
            Chunk chunk;
            bool last = false;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !full_.empty() || finishing_; });
                if (full_.empty()) {
                    last = true;
                } else {
                    chunk = std::move(full_.front());
                    full_.pop_front();
                }
            }
            if (last) {
                compressor_->feed(nullptr, 0, true, sink);
                break;
            }
            if (rewriter_ != nullptr) {
                rewriter_->rewrite(chunk.data.get(), chunk.used, compress);
            } else {
                compress(chunk.data.get(), chunk.used);
            }
            {
                std::lock_guard lock(mutex_);
                empty_.push_back(std::move(chunk));
            }
            changed_.notify_all();
        }
    } catch (...) {
        std::lock_guard lock(mutex_);
        failure_ = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
}

}  // namespace xlsx::detail
