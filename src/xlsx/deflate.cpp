#include "xlsx/deflate.hpp"

#include <algorithm>
#include <cstring>

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include "xlsx/error.hpp"

namespace xlsx::detail {

namespace {

constexpr std::size_t STREAM_OUTPUT_BYTES = 256 << 10;
// The first chunk of a stream: a 50-row sheet fits in it; a bigger one makes the next chunks
// double up to the stream's maximum.
constexpr std::size_t FIRST_CHUNK_BYTES = 64 << 10;

template <typename T>
std::unique_ptr<T[]> uninitialised(std::size_t count) {
    return std::unique_ptr<T[]>(new T[count]);
}

// igzip's level-1 buffer holds its hash table and a token buffer of one token per input byte at
// most; a part smaller than the largest buffer needs no more tokens than it has bytes.
std::size_t level_buffer_bytes(std::size_t input_bytes) {
    if (input_bytes <= 1 * IGZIP_K)
        return ISAL_DEF_LVL1_MIN;
    if (input_bytes <= 16 * IGZIP_K)
        return ISAL_DEF_LVL1_SMALL;
    if (input_bytes <= 32 * IGZIP_K)
        return ISAL_DEF_LVL1_MEDIUM;
    return ISAL_DEF_LVL1_DEFAULT;
}

}  // namespace

// One igzip stream with its level buffer.
struct IgzipCompressor {
    isal_zstream stream;
    std::unique_ptr<uint8_t[]> level_buffer;
    std::unique_ptr<uint8_t[]> output;
    std::size_t output_bytes;
    bool final_block;

    IgzipCompressor(bool final_block_at_end, std::size_t level_buffer_bytes,
                    std::size_t output_capacity)
        : level_buffer(uninitialised<uint8_t>(level_buffer_bytes)),
          output(uninitialised<uint8_t>(output_capacity)),
          output_bytes(output_capacity),
          final_block(final_block_at_end) {
        isal_deflate_init(&stream);
        stream.level = DEFLATE_LEVEL;
        stream.level_buf = level_buffer.get();
        stream.level_buf_size = static_cast<uint32_t>(level_buffer_bytes);
        stream.gzip_flag = IGZIP_DEFLATE;
        stream.end_of_stream = 0;
        stream.flush = NO_FLUSH;
    }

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
            stream.next_out = output.get();
            stream.avail_out = static_cast<uint32_t>(output_bytes);
            if (isal_deflate(&stream) != COMP_OK)
                throw Error("deflate failed");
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

uint32_t crc32_join(uint32_t crc_a, uint32_t crc_b, uint64_t length_b) {
    return static_cast<uint32_t>(crc32_combine64(crc_a, crc_b, static_cast<z_off64_t>(length_b)));
}

DeflatedPart deflate_bytes(std::string_view text, bool final_block) {
    DeflatedPart part;
    part.uncompressed_size = text.size();
    part.crc = crc32_update(0, text.data(), text.size());
    // Room for the whole result in most cases: sheet XML shrinks far below this.
    IgzipCompressor compressor(final_block, level_buffer_bytes(text.size()),
                               std::min<std::size_t>(STREAM_OUTPUT_BYTES, text.size() + 1024));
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

DeflateStream::DeflateStream(Spill& spill, std::size_t chunk_bytes, int chunks,
                             ChunkRewriter* rewriter)
    : spill_(spill),
      rewriter_(rewriter),
      max_chunk_bytes_(chunk_bytes),
      max_chunks_(chunks),
      next_chunk_bytes_(std::min(chunk_bytes, FIRST_CHUNK_BYTES)) {
    if (rewriter_ != nullptr) {
        // Rewriting and deflating are each about as much work as generating the XML: a stream
        // of its own for the rewritten data gives every stage its own thread on big sheets.
        rewritten_ = std::make_unique<DeflateStream>(spill, chunk_bytes, chunks);
    } else {
        compressor_ =
            std::make_unique<IgzipCompressor>(false, ISAL_DEF_LVL1_DEFAULT, STREAM_OUTPUT_BYTES);
    }
    result_.offset = spill_.size();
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

Chunk DeflateStream::allocate_chunk(std::size_t min_bytes) {
    Chunk chunk;
    chunk.capacity = std::max(next_chunk_bytes_, min_bytes);
    chunk.data = uninitialised<char>(chunk.capacity);
    next_chunk_bytes_ = std::min(max_chunk_bytes_, next_chunk_bytes_ * 2);
    return chunk;
}

Chunk DeflateStream::take_empty(std::size_t min_bytes) {
    std::unique_lock lock(mutex_);
    // More than one chunk of data: from now on the compressor runs beside the producer.
    if (!thread_.joinable() && !full_.empty())
        thread_ = std::thread([this] { run(); });
    if (empty_.empty() && chunk_count_ < max_chunks_) {
        ++chunk_count_;
        lock.unlock();
        return allocate_chunk(min_bytes);
    }
    changed_.wait(lock, [&] { return !empty_.empty() || failure_; });
    rethrow_failure_locked();
    Chunk chunk = std::move(empty_.back());
    empty_.pop_back();
    lock.unlock();
    chunk.used = 0;
    if (chunk.capacity < min_bytes) {
        chunk.data = uninitialised<char>(min_bytes);
        chunk.capacity = min_bytes;
    }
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
    if (!thread_.joinable()) {
        // Everything fitted in the first chunk: compressing it here costs less than a thread.
        {
            std::lock_guard lock(mutex_);
            finishing_ = true;
        }
        run();
        std::lock_guard lock(mutex_);
        rethrow_failure_locked();
        return result_;
    }
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    changed_.notify_all();
    thread_.join();
    std::lock_guard lock(mutex_);
    rethrow_failure_locked();
    return result_;
}

void DeflateStream::store(const uint8_t* data, std::size_t length) {
    spill_.write(data, length);
    result_.compressed_size += length;
}

void DeflateStream::compress(Chunk& chunk) {
    const auto sink = [this](const uint8_t* data, std::size_t n) { store(data, n); };
    const ChunkRewriter::Emit emit = [&](const char* data, std::size_t n) {
        result_.crc = crc32_update(result_.crc, data, n);
        result_.uncompressed_size += n;
        compressor_->feed(data, n, false, sink);
    };
    if (rewriter_ == nullptr) {
        emit(chunk.data.get(), chunk.used);
        return;
    }
    rewriter_->rewrite(chunk.data.get(), chunk.used, [&](const char* data, std::size_t n) {
        while (n > 0) {
            if (rewritten_chunk_.capacity == rewritten_chunk_.used) {
                if (rewritten_chunk_.data)
                    rewritten_->submit(std::move(rewritten_chunk_));
                rewritten_chunk_ = rewritten_->take_empty();
            }
            const std::size_t piece =
                std::min(n, rewritten_chunk_.capacity - rewritten_chunk_.used);
            std::memcpy(rewritten_chunk_.data.get() + rewritten_chunk_.used, data, piece);
            rewritten_chunk_.used += piece;
            data += piece;
            n -= piece;
        }
    });
}

void DeflateStream::run() {
    try {
        while (true) {
            Chunk chunk;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !full_.empty() || finishing_; });
                if (full_.empty())
                    break;
                chunk = std::move(full_.front());
                full_.pop_front();
            }
            compress(chunk);
            {
                std::lock_guard lock(mutex_);
                empty_.push_back(std::move(chunk));
            }
            changed_.notify_all();
        }
        if (rewritten_) {
            if (rewritten_chunk_.data)
                rewritten_->submit(std::move(rewritten_chunk_));
            const Result rewritten = rewritten_->finish();
            std::lock_guard lock(mutex_);
            result_ = rewritten;
        } else {
            compressor_->feed(nullptr, 0, true,
                              [this](const uint8_t* data, std::size_t n) { store(data, n); });
        }
    } catch (...) {
        {
            std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        changed_.notify_all();
    }
}

}  // namespace xlsx::detail
