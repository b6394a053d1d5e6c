// Small parts deflated by many workbooks at once, as a batch closes them: each gets the deflated
// form of its own text, whichever other texts were remembered or pushed out meanwhile.
#include "xlsx/part_cache.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <thread>
#include <vector>

#include "xlsx_test_support.hpp"

namespace {

TEST(PartCacheTest, EveryThreadGetsItsOwnTextBackAmongEvictions) {
    // More distinct texts than are remembered, in pairs of the same length, and one too large
    // to be remembered at all.
    std::vector<std::string> texts;
    for (int i = 0; i < 48; ++i) {
        texts.push_back("<table name=\"" + std::string(1, static_cast<char>('a' + i % 2)) + "\">" +
                        std::string(40 + (i / 2) * 11, 'x') + "</table>");
    }
    texts.push_back(std::string(xlsx::detail::MAX_REMEMBERED_PART_BYTES + 1, 'y'));

    std::vector<std::string> failures(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < failures.size(); ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t round = 0; round < 300; ++round) {
                const std::string& text = texts[(round * (t + 3)) % texts.size()];
                const xlsx::detail::DeflatedPart part = xlsx::detail::deflate_part(text);
                const auto crc =
                    static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(text.data()),
                                                static_cast<uInt>(text.size())));
                if (xlsx_test::inflate_raw(part.data, true) != text || part.crc != crc ||
                    part.uncompressed_size != text.size()) {
                    failures[t] =
                        "wrong part for text of " + std::to_string(text.size()) + " bytes";
                    return;
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (const auto& failure : failures)
        EXPECT_EQ(failure, "");
}

}  // namespace
