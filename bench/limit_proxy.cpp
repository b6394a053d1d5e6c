// The limit proxy of the peer comparison (bench/compare): the least work a converter of a CSV file
// cannot avoid, done as plainly as possible. For each pair of files it reads the CSV file once
// into memory and deflates the given sheet XML (the one Orvanta wrote for that CSV file) once,
// single-threaded, with the writer's own deflate at the writer's level. The sheet XML is loaded
// before the clock starts; the CSV read and the deflate are timed.
//
// usage: limit_proxy CSV SHEET_XML [CSV SHEET_XML ...]
// Prints the timed seconds and the total compressed bytes on one line.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "xlsx/deflate.hpp"

namespace {

std::string read_whole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(1);
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
        compressed +=
            xlsx::detail::deflate_bytes(sheets[(i - 1) / 2], true, xlsx::detail::SHEET_LEVEL)
                .data.size();
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("%.4f s, %zu bytes of CSV read, %zu bytes compressed\n", seconds.count(), csv_bytes,
                compressed);
    return 0;
}
