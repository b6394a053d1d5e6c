// An append-only array of 64-bit offsets stored in blocks that double in size. Appending never
// moves earlier blocks, so a table with hundreds of millions of cells grows without the copy spike
// of a doubling vector, a five-row table stays small, and lookup stays O(1).
//
// Each entry keeps only the low 32 bits of its offset; the upper half is noted once for every run
// of entries that share it. Offsets into a table's text grow and cross a 4 GiB line at most a
// few times, so they cost four bytes each instead of eight (on a million-row file that is a
// fifth of the table's memory), and below 4 GiB the lookup never looks at the runs. An array whose
// values jump back and forth across such a line stays correct, only with one run per jump.
// Not thread-safe.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace csv {

class OffsetArray {
  public:
    void push_back(uint64_t value) {
        const auto high = static_cast<uint32_t>(value >> 32);
        if (high != last_high_) {
            high_runs_.push_back({size_, high});
            last_high_ = high;
        }
        if (size_ == capacity_)
            add_block();
        locate(size_) = static_cast<uint32_t>(value);
        ++size_;
    }
    uint64_t operator[](size_t index) const {
        const uint64_t low = const_cast<OffsetArray*>(this)->locate(index);
        if (high_runs_.empty())
            return low;
        return (uint64_t{high_of(index)} << 32) | low;
    }
    uint64_t back() const { return (*this)[size_ - 1]; }
    // Drops the entries from index `size` on; the blocks stay for the entries pushed next.
    void truncate(size_t size) {
        size_ = std::min(size, size_);
        while (!high_runs_.empty() && high_runs_.back().first >= size_)
            high_runs_.pop_back();
        last_high_ = high_runs_.empty() ? 0 : high_runs_.back().high;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

  private:
    // Block 0 holds indices [0, 1024); block k >= 1 holds [1024 << (k-1), 1024 << k).
    static constexpr size_t FIRST_BITS = 10;
    static constexpr size_t FIRST_SIZE = size_t{1} << FIRST_BITS;

    // From `first` on (until the next run), the entries' upper 32 bits are `high`.
    struct HighRun {
        size_t first;
        uint32_t high;
    };

    uint32_t& locate(size_t index) {
        if (index < FIRST_SIZE)
            return blocks_[0][index];
        const size_t block = std::bit_width(index >> FIRST_BITS);
        return blocks_[block][index - (FIRST_SIZE << (block - 1))];
    }
    uint32_t high_of(size_t index) const {
        const auto after =
            std::upper_bound(high_runs_.begin(), high_runs_.end(), index,
                             [](size_t wanted, const HighRun& run) { return wanted < run.first; });
        return after == high_runs_.begin() ? 0 : std::prev(after)->high;
    }
    void add_block() {
        const size_t block_size = blocks_.empty() ? FIRST_SIZE : capacity_;
        blocks_.push_back(std::make_unique_for_overwrite<uint32_t[]>(block_size));
        capacity_ += block_size;
    }

    std::vector<std::unique_ptr<uint32_t[]>> blocks_;
    std::vector<HighRun> high_runs_;  // empty while every value is below 4 GiB
    uint32_t last_high_ = 0;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace csv
