// How much each deflate level costs and saves on a sheet the writer wrote: the sheet XML is
// deflated in the writer's blocks (doubling from its first chunk up to its chunk size, each primed
// with the 32 KB before it), one after the other on this thread, at every level of the writer's
// deflate library and at zlib's levels 1, 5, 6 and 9 for comparison (zlib's level 6 is what
// libxlsxwriter writes with). The XML is loaded before the clock starts.
//
// usage: deflate_levels SHEET_XML [PEER_WORKBOOK_BYTES]
// Prints one line per level: CPU seconds, compressed MB, and the size against PEER_WORKBOOK_BYTES
// when given.
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "read_whole.hpp"
#include "xlsx/deflate.hpp"
#include "xlsx/workbook_state.hpp"

namespace {

// Calls block(at, length) for the writer's blocks of a text of `size` bytes.
void for_each_block(std::size_t size, const std::function<void(std::size_t, std::size_t)>& block) {
    std::size_t block_bytes = std::min(xlsx::detail::FIRST_CHUNK_BYTES, xlsx::CHUNK_BYTES);
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = std::min(block_bytes, size - at);
        block(at, length);
        at += length;
        block_bytes = std::min(xlsx::CHUNK_BYTES, block_bytes * 2);
    }
}

std::size_t writer_deflate(std::string_view text, int level) {
    using namespace xlsx::detail;
    const auto compressor = make_compressor(false, 0, level);
    std::size_t compressed = 0;
    for_each_block(text.size(), [&](std::size_t at, std::size_t length) {
        const std::size_t history = std::min(HISTORY_BYTES, at);
        compressor->restart(text.substr(at - history, history), level);
        compressor->feed(text.data() + at, length, true,
                         [&](const uint8_t*, std::size_t n) { compressed += n; });
    });
    return compressed;
}

std::size_t zlib_deflate(std::string_view text, int level) {
    z_stream stream{};
    deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(1 << 20);
    std::size_t compressed = 0;
    for_each_block(text.size(), [&](std::size_t at, std::size_t length) {
        deflateReset(&stream);
        const std::size_t history = std::min(xlsx::detail::HISTORY_BYTES, at);
        deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(text.data() + at - history),
                             static_cast<uInt>(history));
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + at));
        stream.avail_in = static_cast<uInt>(length);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, Z_SYNC_FLUSH);
            compressed += out.size() - stream.avail_out;
        } while (stream.avail_out == 0);
    });
    deflateEnd(&stream);
    return compressed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SHEET_XML [PEER_WORKBOOK_BYTES]\n", argv[0]);
        return 2;
    }
    const std::string sheet = read_whole(argv[1]);
    const double peer = argc > 2 ? std::atof(argv[2]) : 0;
    std::printf("sheet XML %.1f MB, deflated in the writer's blocks on one thread:\n",
                static_cast<double>(sheet.size()) / 1e6);
    const auto report = [&](const char* library, int level, auto&& deflate) {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t bytes = deflate(sheet, level);
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        std::printf("  %-6s level %d: %7.3f s  %8.2f MB", library, level, seconds.count(),
                    static_cast<double>(bytes) / 1e6);
        if (peer > 0)
            std::printf("  %.2fx the peer's workbook", static_cast<double>(bytes) / peer);
        std::printf("\n");
    };
    for (int level = 1; level <= 3; ++level)
        report("writer", level, writer_deflate);
    for (const int level : {1, 5, 6, 9})
        report("zlib", level, zlib_deflate);
}
