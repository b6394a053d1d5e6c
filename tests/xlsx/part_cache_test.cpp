// Small parts deflated by many workbooks at once, as a batch closes them: each gets the deflated
// form of its own text, whichever other texts were remembered or pushed out meanwhile.
#include "xlsx/part_cache.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Inflates a raw deflate stream that ends with a final block.
std::string inflate_final(const std::string& compressed) {
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::string out;
    char buffer[1 << 14];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
    }
    EXPECT_EQ(status, Z_STREAM_END);
    inflateEnd(&stream);
    return out;
}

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
                if (inflate_final(part.data) != text || part.crc != crc ||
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
