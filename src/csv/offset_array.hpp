// An append-only array of 64-bit offsets stored in blocks that double in size. Appending never
// moves earlier blocks, so a table with hundreds of millions of cells grows without the copy spike
// of a doubling vector, a five-row table stays small, and lookup stays O(1).
// Not thread-safe.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace csv {

class OffsetArray {
  public:
    void push_back(uint64_t value) {
        if (size_ == capacity_)
            add_block();
        locate(size_) = value;
        ++size_;
    }
    uint64_t operator[](size_t index) const {
        return const_cast<OffsetArray*>(this)->locate(index);
    }
    uint64_t back() const { return (*this)[size_ - 1]; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

  private:
    // Block 0 holds indices [0, 1024); block k >= 1 holds [1024 << (k-1), 1024 << k).
    static constexpr size_t FIRST_BITS = 10;
    static constexpr size_t FIRST_SIZE = size_t{1} << FIRST_BITS;

    uint64_t& locate(size_t index) {
        if (index < FIRST_SIZE)
            return blocks_[0][index];
        const size_t block = std::bit_width(index >> FIRST_BITS);
        return blocks_[block][index - (FIRST_SIZE << (block - 1))];
    }
    void add_block() {
        const size_t block_size = blocks_.empty() ? FIRST_SIZE : capacity_;
        blocks_.push_back(std::make_unique_for_overwrite<uint64_t[]>(block_size));
        capacity_ += block_size;
        cursor_ = blocks_.back().get();
        block_end_ = cursor_ + block_size;
    }

    std::vector<std::unique_ptr<uint64_t[]>> blocks_;
    size_t size_ = 0;
    size_t capacity_ = 0;
    uint64_t* cursor_ = nullptr;  // next free slot of the last block
    uint64_t* block_end_ = nullptr;
};

}  // namespace csv
