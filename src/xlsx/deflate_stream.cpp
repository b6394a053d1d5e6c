// DeflateStream: the chunks, threads and spill around the chosen deflate library's Compressor
// (deflate.cpp or deflate_zlib.cpp). See deflate.hpp.
#include <algorithm>
#include <cstring>

#include "xlsx/deflate.hpp"

namespace xlsx::detail {

namespace {

// The first chunk of a stream: a 50-row sheet fits in it; a bigger one makes the next chunks
// double up to the stream's maximum.
constexpr std::size_t FIRST_CHUNK_BYTES = 64 << 10;

std::unique_ptr<char[]> uninitialised(std::size_t count) {
    return std::unique_ptr<char[]>(new char[count]);
}

}  // namespace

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
        compressor_ = make_compressor(false, 0);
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
    chunk.data = uninitialised(chunk.capacity);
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
        chunk.data = uninitialised(min_bytes);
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
