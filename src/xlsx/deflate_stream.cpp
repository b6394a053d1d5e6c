// DeflateStream: the chunks, threads and spill around the chosen deflate library's Compressor
// (deflate.cpp or deflate_zlib.cpp). See deflate.hpp.
#include <algorithm>
#include <cstring>

#include "xlsx/deflate.hpp"

namespace xlsx::detail {

namespace {

// Block threads of one stream. Two keep both cores of a small machine busy beside the threads
// that generate and rewrite the XML; more would add little, as those feed them at their pace.
constexpr unsigned MAX_BLOCK_THREADS = 2;

std::unique_ptr<char[]> uninitialised(std::size_t count) {
    return std::unique_ptr<char[]>(new char[count]);
}

}  // namespace

DeflateStream::DeflateStream(Spill& spill, std::size_t chunk_bytes, int chunks, BlockLevels levels,
                             ChunkRewriter* rewriter)
    : spill_(spill),
      rewriter_(rewriter),
      levels_(levels),
      max_chunk_bytes_(chunk_bytes),
      max_chunks_(chunks),
      next_chunk_bytes_(std::min(chunk_bytes, FIRST_CHUNK_BYTES)) {
    if (rewriter_ != nullptr) {
        // Rewriting and deflating are each about as much work as generating the XML: a stream
        // of its own for the rewritten data gives every stage its own thread on big sheets.
        rewritten_ = std::make_unique<DeflateStream>(spill, chunk_bytes, chunks, levels);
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
    stop_threads();
}

void DeflateStream::stop_threads() {
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

void DeflateStream::rethrow_failure_locked() {
    if (failure_)
        std::rethrow_exception(failure_);
}

void DeflateStream::fail(std::exception_ptr failure) {
    {
        std::lock_guard lock(mutex_);
        if (!failure_)
            failure_ = std::move(failure);
    }
    changed_.notify_all();
}

void DeflateStream::start_threads_locked() {
    if (rewriter_ != nullptr) {
        threads_.emplace_back([this] { run_rewriter(); });
        return;
    }
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, MAX_BLOCK_THREADS);
    for (unsigned i = 0; i < count; ++i)
        threads_.emplace_back([this] { run_compressor(0, true); });
}

Chunk DeflateStream::take_empty(std::size_t min_bytes) {
    std::unique_lock lock(mutex_);
    // More than one chunk of data: from now on the compressor runs beside the producer.
    if (threads_.empty() && !full_.empty())
        start_threads_locked();
    // Chunk sizes follow from the data alone, never from which chunk came back first: each
    // chunk is a block of the deflated stream, and the output must not depend on timing.
    const std::size_t wanted = std::max(next_chunk_bytes_, min_bytes);
    next_chunk_bytes_ = std::min(max_chunk_bytes_, next_chunk_bytes_ * 2);
    Chunk chunk;
    if (empty_.empty() && chunk_count_ < max_chunks_) {
        ++chunk_count_;
    } else {
        changed_.wait(lock, [&] { return !empty_.empty() || failure_; });
        rethrow_failure_locked();
        chunk = std::move(empty_.back());
        empty_.pop_back();
    }
    lock.unlock();
    chunk.used = 0;
    if (chunk.capacity != wanted) {
        chunk.data = uninitialised(wanted);
        chunk.capacity = wanted;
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
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    if (threads_.empty()) {
        // Everything fitted in the first chunk: compressing it here costs less than a thread.
        if (rewriter_ != nullptr) {
            run_rewriter();
        } else {
            std::size_t size = 0;
            for (const Chunk& chunk : full_)
                size += chunk.used;
            run_compressor(size, false);
        }
    } else {
        changed_.notify_all();
        stop_threads();
    }
    std::lock_guard lock(mutex_);
    rethrow_failure_locked();
    std::lock_guard store_lock(store_mutex_);
    return result_;
}

void DeflateStream::rewrite(Chunk& chunk) {
    ChunkRewriter::Output output;
    const auto open = [&](std::size_t min_bytes) {
        rewritten_chunk_ = rewritten_->take_empty(min_bytes);
        output.at = rewritten_chunk_.data.get();
        output.end = output.at + rewritten_chunk_.capacity;
    };
    if (rewritten_chunk_.data) {
        output.at = rewritten_chunk_.data.get() + rewritten_chunk_.used;
        output.end = rewritten_chunk_.data.get() + rewritten_chunk_.capacity;
    } else {
        open(0);
    }
    output.more = [&](std::size_t min_bytes) {
        rewritten_chunk_.used = static_cast<std::size_t>(output.at - rewritten_chunk_.data.get());
        rewritten_->submit(std::move(rewritten_chunk_));
        open(min_bytes);
    };
    rewriter_->rewrite(chunk.data.get(), chunk.used, output);
    rewritten_chunk_.used = static_cast<std::size_t>(output.at - rewritten_chunk_.data.get());
}

void DeflateStream::run_rewriter() {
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
            rewrite(chunk);
            {
                std::lock_guard lock(mutex_);
                empty_.push_back(std::move(chunk));
            }
            changed_.notify_all();
        }
        if (rewritten_chunk_.data && rewritten_chunk_.used > 0)
            rewritten_->submit(std::move(rewritten_chunk_));
        const Result rewritten = rewritten_->finish();
        std::lock_guard lock(store_mutex_);
        result_ = rewritten;
    } catch (...) {
        fail(std::current_exception());
    }
}

void DeflateStream::keep_history_locked(const Chunk& chunk) {
    if (chunk.used >= HISTORY_BYTES) {
        history_.assign(chunk.data.get() + chunk.used - HISTORY_BYTES, HISTORY_BYTES);
        return;
    }
    history_.append(chunk.data.get(), chunk.used);
    if (history_.size() > HISTORY_BYTES)
        history_.erase(0, history_.size() - HISTORY_BYTES);
}

int DeflateStream::level_of_locked(uint64_t block) const {
    return thorough_pays_ == true ? levels_.of(block) : levels_.quick;
}

void DeflateStream::run_compressor(std::size_t size_hint, bool probe) {
    try {
        // Without a probe the data fitted the first chunk: it is deflated like the small parts,
        // with the smallest buffers.
        const int top_level = probe ? std::max(levels_.quick, levels_.thorough) : PART_LEVEL;
        const std::unique_ptr<Compressor> compressor = make_compressor(false, size_hint, top_level);
        std::string history;
        if (!probe || levels_.thorough == levels_.quick) {
            std::lock_guard lock(mutex_);
            thorough_pays_ = false;
        }
        while (true) {
            Chunk chunk;
            uint64_t sequence = 0;
            int level = probe ? levels_.quick : PART_LEVEL;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !full_.empty() || finishing_ || failure_; });
                if (full_.empty() || failure_)
                    break;
                chunk = std::move(full_.front());
                full_.pop_front();
                sequence = next_block_++;
                history.assign(history_);
                keep_history_locked(chunk);
                if (sequence > 0) {
                    changed_.wait(lock, [&] { return thorough_pays_.has_value() || failure_; });
                    if (failure_)
                        break;
                    level = level_of_locked(sequence);
                }
            }
            Block block;
            block.length = chunk.used;
            block.crc = crc32_update(0, chunk.data.get(), chunk.used);
            const auto deflate_at = [&](int block_level) {
                std::string data;
                compressor->restart(history, block_level);
                compressor->feed(chunk.data.get(), chunk.used, true,
                                 [&](const uint8_t* bytes, std::size_t n) {
                                     data.append(reinterpret_cast<const char*>(bytes), n);
                                 });
                return data;
            };
            if (sequence == 0 && probe && levels_.thorough != levels_.quick) {
                // The first block decides for the stream whether the thorough level is worth
                // its time here: it is on text cells, hardly on numbers.
                block.data = deflate_at(levels_.quick);
                std::string thorough = chunk.used > 0 ? deflate_at(levels_.thorough) : block.data;
                const bool pays = thorough_level_pays(block.data.size(), thorough.size());
                if (pays)
                    block.data = std::move(thorough);
                {
                    std::lock_guard lock(mutex_);
                    thorough_pays_ = pays;
                }
                changed_.notify_all();
            } else if (chunk.used > 0) {
                block.data = deflate_at(level);
            }
            {
                std::lock_guard lock(mutex_);
                empty_.push_back(std::move(chunk));
            }
            changed_.notify_all();
            store_in_order(sequence, std::move(block));
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

void DeflateStream::store_in_order(uint64_t sequence, Block block) {
    std::lock_guard lock(store_mutex_);
    done_.emplace(sequence, std::move(block));
    while (!done_.empty() && done_.begin()->first == next_stored_) {
        const Block& next = done_.begin()->second;
        spill_.write(next.data.data(), next.data.size());
        result_.compressed_size += next.data.size();
        result_.crc = crc32_join(result_.crc, next.crc, next.length);
        result_.uncompressed_size += next.length;
        done_.erase(done_.begin());
        ++next_stored_;
    }
}

}  // namespace xlsx::detail
