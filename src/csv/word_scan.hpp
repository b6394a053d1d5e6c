// Eight-bytes-at-a-time scanning helpers for the hot loops. A "mask" has bit 7 of a byte set
// where that byte matched. Pure inline functions; thread-safe.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace csv::word_scan {

inline constexpr uint64_t ONES = 0x0101010101010101ULL;
inline constexpr uint64_t HIGH_BITS = 0x8080808080808080ULL;

inline uint64_t load(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    return word;
}

// Marks the bytes of `word` equal to `byte`. Only the first mark is exact (a borrow may mark a
// byte above a true match), which is all the scanners need.
inline uint64_t match(uint64_t word, char byte) {
    const uint64_t x = word ^ (ONES * static_cast<unsigned char>(byte));
    return (x - ONES) & ~x & HIGH_BITS;
}

// The index, in memory order, of the first marked byte of a non-zero mask.
inline size_t first_marked(uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<size_t>(std::countr_zero(mask)) / 8;
    } else {
        return static_cast<size_t>(std::countl_zero(mask)) / 8;
    }
}

}  // namespace csv::word_scan
