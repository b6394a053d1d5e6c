// Joining CRCs of pieces deflated apart: the entry's CRC must be that of all its bytes, also past
// the lengths a 32-bit `long` holds (a sheet of several GiB written by the Windows build).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "xlsx/deflate.hpp"

namespace {

using xlsx::detail::crc32_join;
using xlsx::detail::crc32_update;

uint32_t crc_of(const std::string& text) {
    return crc32_update(0, text.data(), text.size());
}

TEST(Crc32JoinTest, JoinedCrcIsTheCrcOfTheWholeText) {
    const std::string whole =
        "Kunde;Betrag\nMüller;12,50\nKöln;7\n" + std::string(70000, 'x') + "Ende";
    for (const std::size_t split :
         {std::size_t{0}, std::size_t{1}, std::size_t{33}, whole.size() - 1, whole.size()}) {
        const std::string head = whole.substr(0, split);
        const std::string tail = whole.substr(split);
        EXPECT_EQ(crc32_join(crc_of(head), crc_of(tail), tail.size()), crc_of(whole))
            << "split at " << split;
    }
}

// CRCs of long runs of zero bytes, made from 1 MiB runs joined one after another, so no single
// join sees a length above 1 MiB; a join of the long length at once must agree with them.
TEST(Crc32JoinTest, JoinHoldsForPiecesBeyondFourGibibytes) {
    constexpr uint64_t MIB = 1 << 20;
    const uint32_t one_mib = crc_of(std::string(MIB, '\0'));
    const uint32_t head = crc_of("<sheetData>");
    // 2 GiB is where a signed 32-bit length turns negative, 4 GiB where it wraps to nothing.
    for (const uint64_t mebibytes : {2048u, 4096u, 4097u, 6144u}) {
        uint32_t run = one_mib;
        for (uint64_t i = 1; i < mebibytes; ++i)
            run = crc32_join(run, one_mib, MIB);
        uint32_t stepwise = head;
        for (uint64_t i = 0; i < mebibytes; ++i)
            stepwise = crc32_join(stepwise, one_mib, MIB);
        EXPECT_EQ(crc32_join(head, run, mebibytes * MIB), stepwise) << mebibytes << " MiB";
    }
}

}  // namespace
