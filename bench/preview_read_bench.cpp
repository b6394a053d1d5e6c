// The dashboard's preview read (the header and five rows, encoding and delimiter found
// automatically) of a 1 KB, a 109 MB and a 1 GB file, under Google Benchmark: the time must not
// grow with the file, since the reader stops after the rows it was asked for. (A file smaller than
// the sniffers' samples costs less: there is less to sniff.)
//
//   preview_read_bench CORPUS_FOLDER [Google Benchmark options]
//
// CORPUS_FOLDER holds tiny_1k.csv, utf8_1m_x10.csv and huge_1g.csv (bench/generate_corpus.py).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "config/conversion_settings.hpp"
#include "converter/csv_reading.hpp"

namespace {

constexpr std::size_t PREVIEW_ROWS = 5;

void preview_read(benchmark::State& state, const std::string& path) {
    config::Settings automatic = config::Settings::object();
    automatic["encoding_override"] = "Auto";
    automatic["delimiter_override"] = "Auto";
    const config::ConversionSettings settings = config::conversion_settings(automatic);
    std::size_t rows = 0;
    for (auto _ : state) {
        const converter::CsvRead read = converter::read_preview(path, settings, PREVIEW_ROWS);
        rows = read.table.row_count();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: preview_read_bench CORPUS_FOLDER [benchmark options]\n");
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    for (const char* file : {"tiny_1k.csv", "utf8_1m_x10.csv", "huge_1g.csv"}) {
        const std::string path = (corpus / file).string();
        if (!std::filesystem::exists(path)) {
            std::fprintf(stderr, "preview_read_bench: %s is missing\n", path.c_str());
            return 2;
        }
        benchmark::RegisterBenchmark((std::string("preview/") + file).c_str(), preview_read, path)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
