// memchr, memcmp, memcpy and memmove as the program links them (the Windows build brings its own):
// every length around the block sizes, every misalignment, overlapping moves both ways, against
// byte-by-byte answers.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Lengths below, at and above each size the functions treat apart (4, 8, 16, 32, 64 bytes, the
// string copy) and a long one.
std::vector<std::size_t> lengths_to_try() {
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 130; ++length)
        lengths.push_back(length);
    for (const std::size_t length : {2047u, 2048u, 2049u, 4111u, 70001u})
        lengths.push_back(length);
    return lengths;
}

std::vector<unsigned char> numbered_bytes(std::size_t count, unsigned seed) {
    std::vector<unsigned char> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>((i * 131 + seed) % 251);
    return bytes;
}

int sign_of(int value) {
    return (value > 0) - (value < 0);
}

TEST(MemoryFunctionsTest, MemchrFindsTheFirstMatchAndNothingPastTheEnd) {
    for (const std::size_t length : lengths_to_try()) {
        for (std::size_t offset = 0; offset < 16; offset += 5) {
            // The byte looked for sits right behind the range, where a load that reads too far
            // would find it.
            std::vector<unsigned char> buffer(offset + length + 1, 'a');
            buffer[offset + length] = 'x';
            const unsigned char* start = buffer.data() + offset;
            EXPECT_EQ(std::memchr(start, 'x', length), nullptr) << length << " at " << offset;
            for (const std::size_t first : {std::size_t{0}, length / 2, length - 1}) {
                if (first >= length)
                    continue;
                buffer[offset + first] = 'x';
                if (first + 1 < length)
                    buffer[offset + length - 1] = 'x';  // a later match must not win
                EXPECT_EQ(std::memchr(start, 'x', length), start + first)
                    << length << " at " << offset << ", match " << first;
                std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(offset),
                          buffer.begin() + static_cast<std::ptrdiff_t>(offset + length), 'a');
            }
        }
    }
    const unsigned char high[] = {0x10, 0xFF, 0x80};
    EXPECT_EQ(std::memchr(high, 0x80, 3), high + 2);
    EXPECT_EQ(std::memchr(high, 0x180, 3), high + 2) << "the value is taken as unsigned char";
}

TEST(MemoryFunctionsTest, MemcmpOrdersByTheFirstDifferingByteAsUnsigned) {
    for (const std::size_t length : lengths_to_try()) {
        const std::vector<unsigned char> a = numbered_bytes(length + 3, 7);
        EXPECT_EQ(std::memcmp(a.data() + 1, a.data() + 1, length), 0);
        std::vector<unsigned char> b = a;
        EXPECT_EQ(std::memcmp(a.data() + 3, b.data() + 3, length), 0) << length;
        for (std::size_t at = 0; at < length; at += (length < 40 ? 1 : length / 7)) {
            b = a;
            b[3 + at] = static_cast<unsigned char>(a[3 + at] ^ 0x80);  // above or below 0x80
            if (at + 1 < length)
                b[3 + length - 1] ^= 1;  // a later difference must not decide
            const int expected = a[3 + at] < b[3 + at] ? -1 : 1;
            EXPECT_EQ(sign_of(std::memcmp(a.data() + 3, b.data() + 3, length)), expected)
                << length << ", difference at " << at;
            EXPECT_EQ(sign_of(std::memcmp(b.data() + 3, a.data() + 3, length)), -expected);
        }
    }
}

TEST(MemoryFunctionsTest, MemcpyAndMemmoveCopyExactlyTheRange) {
    for (const std::size_t length : lengths_to_try()) {
        for (const std::size_t offset : {0u, 1u, 3u, 15u}) {
            const std::vector<unsigned char> source = numbered_bytes(length + 16, 3);
            std::vector<unsigned char> target(length + 32, 0xEE);
            std::memcpy(target.data() + offset, source.data() + 16 - offset, length);
            for (std::size_t i = 0; i < target.size(); ++i) {
                const bool inside = i >= offset && i < offset + length;
                const unsigned char expected = inside ? source[16 - offset + i - offset] : 0xEE;
                ASSERT_EQ(target[i], expected) << "memcpy of " << length << ", byte " << i;
            }
            // Overlapping both ways, by a distance smaller and larger than a block.
            for (const std::size_t distance : {1u, 5u, 16u, 17u, 40u}) {
                for (const bool forward : {true, false}) {
                    std::vector<unsigned char> moved = numbered_bytes(length + 64, 11);
                    const std::vector<unsigned char> before = moved;
                    const std::size_t from = forward ? offset + distance : offset;
                    const std::size_t to = forward ? offset : offset + distance;
                    std::memmove(moved.data() + to, moved.data() + from, length);
                    std::vector<unsigned char> expected = before;
                    for (std::size_t i = 0; i < length; ++i)
                        expected[to + i] = before[from + i];
                    ASSERT_TRUE(moved == expected) << "memmove of " << length << " by " << distance
                                                   << (forward ? " down" : " up");
                }
            }
        }
    }
}

}  // namespace
