/* The peer: Debian's libxlsxwriter writing the same cells as xlsx_write_bench (normal mode,
 * because libxlsxwriter refuses tables in constant-memory mode), as a styled table with widths
 * and a frozen header row.
 *
 * usage: peer_libxlsxwriter OUTPUT.xlsx [ROWS] */
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <xlsxwriter.h>

#include "xlsx_bench_cells.h"

/* Times the whole job, from creating the workbook to closing it, so generating the rows and
   parsing their numbers count towards the result too. */
int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s OUTPUT.xlsx [ROWS]\n", argv[0]);
        return 2;
    }
    uint32_t rows = argc > 2 ? (uint32_t)strtoul(argv[2], NULL, 10) : 1000000;
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);

    lxw_workbook* book = workbook_new(argv[1]);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Daten-Export");
    bench_row row;
    memset(&row, 0, sizeof row);
    row.state = 88172645463325252ull;
    /* Starts at 1 because row 0 belongs to the header, which worksheet_add_table writes from the
       column names. The one row struct is reused, its state seeded only once. */
    for (uint32_t r = 1; r <= rows; ++r) {
        bench_fill_row(&row, r);
        for (int c = 0; c < BENCH_COLUMNS; ++c) {
            if (row.is_number[c]) {
                /* Numbers arrive as text and are parsed here; an empty text gets no cell at all. */
                worksheet_write_number(sheet, r, c, strtod(row.text[c], NULL), NULL);
            } else if (row.text[c][0] != '\0') {
                worksheet_write_string(sheet, r, c, row.text[c], NULL);
            }
        }
    }
    lxw_table_column columns[BENCH_COLUMNS];
    lxw_table_column* column_list[BENCH_COLUMNS + 1];
    memset(columns, 0, sizeof columns);
    for (int c = 0; c < BENCH_COLUMNS; ++c) {
        columns[c].header = (char*)bench_header[c];
        column_list[c] = &columns[c];
    }
    /* The library walks this list up to the NULL, hence the extra slot. */
    column_list[BENCH_COLUMNS] = NULL;
    lxw_table_options options;
    memset(&options, 0, sizeof options);
    options.style_type = LXW_TABLE_STYLE_TYPE_MEDIUM;
    options.style_type_number = 2;
    options.columns = column_list;
    /* Last row is rows, not rows - 1: 1000000 data rows fill 1 to 1000000 below the header. */
    worksheet_add_table(sheet, 0, 0, rows, BENCH_COLUMNS - 1, &options);
    for (int c = 0; c < BENCH_COLUMNS; ++c) worksheet_set_column(sheet, c, c, 14 + c, NULL);
    worksheet_freeze_panes(sheet, 1, 0);
    /* Closing assembles and writes the file, so the clock and stat must come after it. */
    if (workbook_close(book) != LXW_NO_ERROR) {
        fprintf(stderr, "libxlsxwriter could not write %s\n", argv[1]);
        return 1;
    }

    clock_gettime(CLOCK_MONOTONIC, &end);
    /* The nanosecond part may be negative: 1.9 s to 3.1 s gives 2 - 0.8 = 1.2. */
    double seconds = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    struct stat info;
    stat(argv[1], &info);
    printf("libxlsxwriter  %u x %d: %.2f s, %.1f M cells/s, peak RSS %.1f MB, %.1f MB\n", rows,
           BENCH_COLUMNS, seconds, rows * (double)BENCH_COLUMNS / seconds / 1e6,
           usage.ru_maxrss / 1024.0, info.st_size / 1e6);
    return 0;
}
