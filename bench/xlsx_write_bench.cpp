// Writes a generated 1,000,000 x 10 sheet (the cells of xlsx_bench_cells.h) as a styled table with
// widths and a frozen header row through our writer, and prints wall time, cells per second, peak
// memory and the workbook's size. bench/peer_libxlsxwriter.c writes the same cells.
//
// usage: xlsx_write_bench OUTPUT.xlsx [ROWS]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "xlsx/workbook.hpp"
#include "xlsx_bench_cells.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.xlsx [ROWS]\n", argv[0]);
        return 2;
    }
    const uint32_t rows = argc > 2 ? static_cast<uint32_t>(std::stoul(argv[2])) : 1000000;
    const auto start = std::chrono::steady_clock::now();
    try {
        xlsx::Workbook book(argv[1]);
        xlsx::Worksheet& sheet = book.add_worksheet("Daten-Export");
        for (uint16_t c = 0; c < BENCH_COLUMNS; ++c)
            sheet.write_string(0, c, bench_header[c]);
        bench_row row{};
        row.state = 88172645463325252ull;
        for (uint32_t r = 1; r <= rows; ++r) {
            bench_fill_row(&row, r);
            for (uint16_t c = 0; c < BENCH_COLUMNS; ++c) {
                if (row.is_number[c]) {
                    sheet.write_number(r, c, std::string_view(row.text[c]));
                } else {
                    sheet.write_string(r, c, row.text[c]);
                }
            }
        }
        sheet.add_table(0, 0, rows, BENCH_COLUMNS - 1,
                        {{bench_header, bench_header + BENCH_COLUMNS}, "TableStyleMedium 2", true});
        for (uint16_t c = 0; c < BENCH_COLUMNS; ++c)
            sheet.set_column_width(c, c, 14 + c);
        sheet.freeze_panes(1, 0);
        book.close();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cells = static_cast<double>(rows) * BENCH_COLUMNS;
    std::printf("orvanta xlsx   %u x %d: %.2f s, %.1f M cells/s, peak RSS %.1f MB, %.1f MB\n", rows,
                BENCH_COLUMNS, seconds, cells / seconds / 1e6, usage.ru_maxrss / 1024.0,
                std::filesystem::file_size(argv[1]) / 1e6);
    return 0;
}
