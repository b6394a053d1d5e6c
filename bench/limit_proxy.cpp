// The limit proxy of the peer comparison (bench/compare): the least work a converter of a CSV file
// cannot avoid, done as plainly as possible. For each pair of files it reads the CSV file once
// into memory and deflates the given sheet XML (the one Orvanta wrote for that CSV file) once,
// single-threaded, with the writer's own deflate at the writer's levels. The sheet XML is loaded
// before the clock starts; the CSV read and the deflate are timed.
//
// usage: limit_proxy CSV SHEET_XML [CSV SHEET_XML ...]
// Prints the timed seconds and the total compressed bytes on one line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "read_whole.hpp"
#include "xlsx/deflate.hpp"
#include "xlsx/workbook_state.hpp"

namespace {

std::size_t read_csv_once(const char* path, std::vector<char>& buffer) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(1);
    }
    std::size_t total = 0;
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;)
        total += n;
    std::fclose(file);
    return total;
}

// The sheet as the writer deflates it: in blocks of the writer's chunk sizes (doubling from the
// first chunk's up to the sheet's chunk size) at the writer's levels, each primed with the bytes
// before it, one after the other on this thread; the first block decides, as in the writer,
// whether the thorough level is used.
std::size_t deflate_sheet(const std::string& sheet) {
    using namespace xlsx::detail;
    const BlockLevels levels = SHEET_LEVELS;
    const auto compressor = make_compressor(false, 0, std::max(levels.quick, levels.thorough));
    const std::string_view text(sheet);
    const auto deflate_block = [&](std::size_t at, std::size_t length, int level) {
        const std::size_t history = std::min(HISTORY_BYTES, at);
        compressor->restart(text.substr(at - history, history), level);
        std::size_t compressed = 0;
        compressor->feed(text.data() + at, length, true,
                         [&](const uint8_t*, std::size_t n) { compressed += n; });
        return compressed;
    };
    std::size_t block_bytes = std::min(FIRST_CHUNK_BYTES, xlsx::CHUNK_BYTES);
    const std::size_t first = std::min(block_bytes, text.size());
    const std::size_t quick = deflate_block(0, first, levels.quick);
    const std::size_t thorough = deflate_block(0, first, levels.thorough);
    const bool pays = thorough_level_pays(quick, thorough);
    std::size_t compressed = pays ? thorough : quick;
    uint64_t block = 1;
    for (std::size_t at = first; at < text.size(); at += block_bytes, ++block) {
        block_bytes = std::min(xlsx::CHUNK_BYTES, block_bytes * 2);
        const std::size_t length = std::min(block_bytes, text.size() - at);
        compressed += deflate_block(at, length, pays ? levels.of(block) : levels.quick);
    }
    return compressed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s CSV SHEET_XML [CSV SHEET_XML ...]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> sheets;
    for (int i = 2; i < argc; i += 2)
        sheets.push_back(read_whole(argv[i]));
    std::vector<char> buffer(1 << 20);

    const auto start = std::chrono::steady_clock::now();
    std::size_t csv_bytes = 0;
    std::size_t compressed = 0;
    for (int i = 1; i < argc; i += 2) {
        csv_bytes += read_csv_once(argv[i], buffer);
        compressed += deflate_sheet(sheets[(i - 1) / 2]);
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%.4f s, %zu bytes of CSV read, %zu bytes compressed\n", seconds.count(), csv_bytes,
                compressed);
    return 0;
}
