// The sheet data's road into the package: chunks filled by the caller, compressed on the caller's
// thread or beside it, and kept in memory or moved to a spill file.
#include "xlsx/deflate.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "xlsx_test_support.hpp"

namespace {

using xlsx::detail::Chunk;
using xlsx::detail::DeflateStream;
using xlsx::detail::File;
using xlsx::detail::Spill;
using xlsx_test::inflate_raw;
using xlsx_test::ScratchFolder;

// Text that compresses, but not to nothing: words drawn from a small vocabulary.
std::string piece_of(std::size_t length, uint64_t& state) {
    static const char* const WORDS[] = {"<c r=\"B7\">", "Müller", "Köln", "12,50",   "</row>",
                                        "ja",           "nein",   "K07",  "\x01\x05"};
    std::string text;
    while (text.size() < length) {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        text += WORDS[state % std::size(WORDS)];
    }
    text.resize(length);
    return text;
}

struct StreamCase {
    const char* name;
    std::vector<std::size_t> pieces;  // written in this order, each whole into one chunk
    std::size_t memory_limit;         // of the spill
    bool on_disk_after_first;         // where the spill is after the first stream
    bool on_disk;                     // and after the second
};

void PrintTo(const StreamCase& test, std::ostream* out) {
    *out << test.name;
}

class DeflateStreamTest : public testing::TestWithParam<StreamCase> {};

// Two streams one after the other into one spill, as a sheet and the shared strings do: each
// must read back as exactly its input, with the CRC and sizes the package's headers will carry.
TEST_P(DeflateStreamTest, EveryStreamReadsBackWhereverItsDataWent) {
    const StreamCase& test = GetParam();
    ScratchFolder folder;
    Spill spill(folder / "book.xlsx", test.memory_limit);
    uint64_t state = 88172645463325252ull;
    std::vector<std::string> inputs;
    std::vector<DeflateStream::Result> results;
    for (int stream_number = 0; stream_number < 2; ++stream_number) {
        DeflateStream stream(spill, 1 << 20, 4, xlsx::detail::SHEET_LEVELS);
        std::string input;
        Chunk chunk = stream.take_empty();
        for (std::size_t length : test.pieces) {
            const std::string piece = piece_of(length, state);
            if (chunk.capacity - chunk.used < length) {
                stream.submit(std::move(chunk));
                chunk = stream.take_empty(length);
                ASSERT_GE(chunk.capacity, length);
            }
            std::copy(piece.begin(), piece.end(), chunk.data.get() + chunk.used);
            chunk.used += length;
            input += piece;
        }
        stream.submit(std::move(chunk));
        results.push_back(stream.finish());
        inputs.push_back(std::move(input));
        if (stream_number == 0) {
            EXPECT_EQ(spill.is_on_disk(), test.on_disk_after_first);
        }
    }
    EXPECT_EQ(spill.is_on_disk(), test.on_disk);
    EXPECT_EQ(results[1].offset, results[0].offset + results[0].compressed_size);

    File package = File::create_beside(folder / "book.xlsx", ".part");
    for (const DeflateStream::Result& result : results)
        spill.copy_to(package, result.offset, result.compressed_size);
    const std::filesystem::path package_path = package.path();
    package.close();
    std::string stored;
    {
        // Closed before the file is removed: Windows refuses to delete an open file.
        std::ifstream in(package_path, std::ios::binary);
        stored.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const std::string compressed = stored.substr(at, results[i].compressed_size);
        at += results[i].compressed_size;
        EXPECT_TRUE(inflate_raw(compressed) == inputs[i]) << "stream " << i;
        EXPECT_EQ(results[i].uncompressed_size, inputs[i].size());
        EXPECT_EQ(results[i].crc, crc32(0, reinterpret_cast<const Bytef*>(inputs[i].data()),
                                        static_cast<uInt>(inputs[i].size())));
    }

    spill.close_and_remove();
    std::filesystem::remove(package_path);
    EXPECT_TRUE(folder.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeflateStreamTest,
    testing::Values(
        StreamCase{"Empty", {}, 1 << 20, false, false},
        StreamCase{"FitsTheFirstChunk", std::vector<std::size_t>(100, 50), 1 << 20, false, false},
        // Many growing chunks, compressed beside the caller; the spill passes its
        // memory limit in the first stream.
        StreamCase{"ManyChunks", std::vector<std::size_t>(30000, 200), 64 << 10, true, true},
        // The second stream moves the spill to disk.
        StreamCase{"SecondStreamSpills", std::vector<std::size_t>(3000, 200), 200 << 10, false,
                   true},
        // A piece larger than the biggest chunk gets a chunk of its own size.
        StreamCase{
            "PieceLargerThanAnyChunk", {10, 3 << 20, 10, 70 << 10, 10}, 64 << 20, false, false}),
    [](const testing::TestParamInfo<StreamCase>& info) { return info.param.name; });

}  // namespace

namespace {

// Streams `pieces` through a DeflateStream as a sheet's rewritten data goes (blocks of whole
// chunks, deflated on the block threads) and returns the deflated bytes.
std::string deflate_through_stream(const std::vector<std::string>& pieces, bool slow_producer,
                                   xlsx::detail::BlockLevels levels = xlsx::detail::SHEET_LEVELS) {
    ScratchFolder folder;
    Spill spill(folder / "book.xlsx", 1 << 30);
    DeflateStream stream(spill, 256 << 10, 4, levels);
    Chunk chunk = stream.take_empty();
    for (const std::string& piece : pieces) {
        std::size_t at = 0;
        while (at < piece.size()) {
            if (chunk.used == chunk.capacity) {
                stream.submit(std::move(chunk));
                if (slow_producer)
                    std::this_thread::sleep_for(std::chrono::milliseconds(3));
                chunk = stream.take_empty();
            }
            const std::size_t n = std::min(piece.size() - at, chunk.capacity - chunk.used);
            std::copy_n(piece.data() + at, n, chunk.data.get() + chunk.used);
            chunk.used += n;
            at += n;
        }
    }
    stream.submit(std::move(chunk));
    const DeflateStream::Result result = stream.finish();
    File package = File::create_beside(folder / "book.xlsx", ".part");
    spill.copy_to(package, result.offset, result.compressed_size);
    const std::filesystem::path package_path = package.path();
    package.close();
    std::ifstream in(package_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct BlockCase {
    const char* name;
    std::function<std::string(uint64_t& state)> row;  // one row of XML-like text
    bool thorough_pays;  // whether the first block finds the thorough level worth its time
};

void PrintTo(const BlockCase& test, std::ostream* out) {
    *out << test.name;
}

class BlockJoiningTest : public testing::TestWithParam<BlockCase> {};

// Blocks are deflated apart on several threads and joined: whatever the order in which the
// threads finish, the joined stream must read back as the input, byte-identical from run to run
// (block boundaries fall mid-tag and mid-character here, as in the rewritten sheet).
TEST_P(BlockJoiningTest, JoinedBlocksReadBackAndDoNotDependOnTiming) {
    uint64_t state = 88172645463325252ull;
    std::vector<std::string> rows;
    std::string input;
    while (input.size() < (3u << 20)) {
        rows.push_back(GetParam().row(state));
        input += rows.back();
    }
    const std::string fast = deflate_through_stream(rows, false);
    const std::string slow = deflate_through_stream(rows, true);
    EXPECT_TRUE(inflate_raw(fast) == input);
    EXPECT_TRUE(fast == slow) << "sizes " << fast.size() << " and " << slow.size();
    EXPECT_LT(fast.size(), input.size() / 2);
}

// The first block decides the level of the stream's other blocks: where the thorough level pays,
// the stream comes out smaller than at the quick level alone; where it does not, the stream is
// exactly the quick level's.
TEST_P(BlockJoiningTest, FirstBlockChoosesTheThoroughLevelOnlyWhereItPays) {
    uint64_t state = 88172645463325252ull;
    std::vector<std::string> rows;
    std::size_t size = 0;
    while (size < (3u << 20)) {
        rows.push_back(GetParam().row(state));
        size += rows.back().size();
    }
    const xlsx::detail::BlockLevels mixed{2, 3, 2, 3};
    const xlsx::detail::BlockLevels quick_only{mixed.quick, mixed.quick, 1, 1};
    const std::string chosen = deflate_through_stream(rows, false, mixed);
    const std::string quick = deflate_through_stream(rows, false, quick_only);
    if (GetParam().thorough_pays) {
#ifdef ORVANTA_DEFLATE_ZLIB
        GTEST_SKIP() << "which texts pay for the thorough level is measured for ISA-L's levels";
#endif
        EXPECT_LT(chosen.size(), quick.size());
    } else {
        EXPECT_TRUE(chosen == quick) << "sizes " << chosen.size() << " and " << quick.size();
    }
}

std::string next_number(uint64_t& state, uint64_t limit) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return std::to_string(state % limit);
}

// One of a hundred fixed texts of a hundred letters with one letter changed: long matches that
// the quick level finds less well (the thorough one makes such a first block about 9 % smaller).
std::string nearly_repeated_text(uint64_t& state) {
    static const std::vector<std::string> texts = [] {
        uint64_t seed = 2463534242ull;
        std::vector<std::string> made(100);
        for (auto& text : made) {
            for (int i = 0; i < 100; ++i) {
                seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
                text += static_cast<char>('a' + seed % 26);
            }
        }
        return made;
    }();
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    std::string text = texts[state % texts.size()];
    text[(state >> 32) % text.size()] = '#';
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockJoiningTest,
    testing::Values(
        // Long texts that repeat nearly: the first block finds that the thorough level pays.
        BlockCase{"NearlyRepeatedTexts", nearly_repeated_text, true},
        // Short repeating texts: the thorough level finds hardly more.
        BlockCase{"TextCells",
                  [](uint64_t& state) {
                      return "<row><c r=\"B7\" t=\"s\"><v>" + next_number(state, 300) +
                             "</v></c><c r=\"C7\" t=\"s\"><v>" + next_number(state, 40) +
                             "</v></c><c t=\"inlineStr\"><is><t>Müller Köln</t></is></c></row>";
                  },
                  false},
        // Random numbers: not at all.
        BlockCase{"NumberCells",
                  [](uint64_t& state) {
                      return "<c r=\"A1\"><v>" + next_number(state, 1000000007) + "." +
                             next_number(state, 100) + "</v></c>";
                  },
                  false}),
    [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

}  // namespace
