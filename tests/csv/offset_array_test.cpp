#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "csv/offset_array.hpp"

namespace {

constexpr uint64_t GIB4 = uint64_t{1} << 32;

// Entries keep 32 bits each; offsets past 4 GiB (a text arena of a huge file) must still come
// back whole, across block borders and wherever the upper half changes.
TEST(OffsetArray, OffsetsPastFourGibComeBackWhole) {
    const std::vector<std::vector<uint64_t>> cases = {
        {0, 1, GIB4 - 1, GIB4, GIB4 + 1, 3 * GIB4 + 7, 3 * GIB4 + 7, 5 * GIB4},
        {GIB4 + 5},                                // the first value already past the line
        {7, GIB4 + 7, 7, 2 * GIB4 + 7, 0},         // jumping back and forth
        {UINT64_MAX - 1, UINT64_MAX, 0xFFFFFFFF},  // the extremes
    };
    for (const auto& values : cases) {
        csv::OffsetArray array;
        for (uint64_t value : values)
            array.push_back(value);
        ASSERT_EQ(array.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(array[i], values[i]) << "entry " << i;
    }
}

TEST(OffsetArray, GrowingOffsetsAcrossBlocksAndTheFourGibLine) {
    csv::OffsetArray array;
    // 5,000 entries span several blocks; the step makes the values cross 4 GiB near the middle.
    const uint64_t step = GIB4 / 2500 + 3;
    for (uint64_t i = 0; i < 5000; ++i)
        array.push_back(i * step);
    for (uint64_t i = 0; i < 5000; ++i)
        ASSERT_EQ(array[i], i * step) << "entry " << i;
    EXPECT_EQ(array.back(), 4999 * step);
}

}  // namespace
