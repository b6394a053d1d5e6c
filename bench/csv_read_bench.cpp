// Whole-read benchmark of the CSV reader: reads one file into a table several times and prints
// the best throughput and the process's peak memory against the budget of 1.5 x the file size
// plus 16 bytes per cell. One file per process, so the peak belongs to that file alone.
//
//   csv_read_bench FILE ENCODING [--delimiter C] [--row-limit N] [--runs N]
//
// ENCODING is a reader encoding name ("utf-8-sig", "cp1252", ...) or "auto" for read_csv_robust
// with automatic encoding and delimiter (sniffing included).
#include <sys/resource.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "converter/csv_reading.hpp"
#include "csv/reader.hpp"

namespace {

double cpu_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long peak_rss_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int usage_error() {
    std::fprintf(
        stderr, "usage: csv_read_bench FILE ENCODING [--delimiter C] [--row-limit N] [--runs N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage_error();
    const std::string path = argv[1];
    const std::string encoding_name = argv[2];
    char delimiter = ';';
    std::optional<size_t> row_limit;
    int runs = 3;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--delimiter") {
            delimiter = value == "tab" ? '\t' : value[0];
        } else if (option == "--row-limit") {
            row_limit = std::stoull(value);
        } else if (option == "--runs") {
            runs = std::stoi(value);
        } else {
            return usage_error();
        }
    }
    const bool robust = encoding_name == "auto";
    const auto encoding = csv::encoding_from_name(encoding_name);
    if (!robust && !encoding)
        return usage_error();

    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const long baseline_kib = peak_rss_kib();
    config::Settings automatic = config::Settings::object();
    automatic["encoding_override"] = "Auto";
    automatic["delimiter_override"] = "Auto";

    double best_seconds = 1e300;
    double best_cpu_seconds = 1e300;
    size_t rows = 0, columns = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = cpu_seconds();
        converter::ReadOptions options;
        options.row_limit = row_limit;
        csv::ReadSpec spec;
        spec.delimiter = delimiter;
        spec.encoding = encoding.value_or(csv::Encoding::Utf8);
        spec.row_limit = row_limit;
        csv::Table table = robust ? converter::read_csv_robust(path, &automatic, options)
                                  : csv::read_csv(path, spec);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = cpu_seconds() - cpu_start;
        if (seconds < best_seconds)
            best_seconds = seconds;
        if (cpu < best_cpu_seconds)
            best_cpu_seconds = cpu;
        rows = table.row_count();
        columns = table.column_count();
    }
    const double cells = static_cast<double>(rows + 1) * static_cast<double>(columns);
    const double peak_mb = static_cast<double>(peak_rss_kib() - baseline_kib) * 1024 / 1e6;
    const double budget_mb = row_limit ? 0 : 1.5 * megabytes + 16 * cells / 1e6;
    // CPU time is shown beside wall time: on a busy machine it is the steadier figure.
    std::printf(
        "%-18s %-9s %7.1f MB %8zu rows %4zu cols %9.3f ms %6.0f MB/s (cpu %6.0f MB/s) peak +%6.1f "
        "MB",
        std::filesystem::path(path).filename().c_str(), encoding_name.c_str(), megabytes, rows,
        columns, best_seconds * 1e3, megabytes / best_seconds, megabytes / best_cpu_seconds,
        peak_mb);
    if (budget_mb > 0) {
        std::printf("  budget %7.1f MB %s", budget_mb, peak_mb <= budget_mb ? "ok" : "EXCEEDED");
    }
    std::printf("\n");
    return 0;
}
