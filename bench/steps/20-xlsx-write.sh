#!/usr/bin/env bash
# XLSX writing alone: a generated 1,000,000 x 10 sheet (2 number and 8 text columns, umlauts) as a
# styled table with widths and a frozen header row, written by our writer and by a C program on
# Debian's libxlsxwriter (normal mode; it refuses tables in constant-memory mode). Prints wall
# time, cells/s, peak RSS and workbook size of each, and the size ratio.
# Repeat with: hyperfine -w1 "$BENCH_BUILD/xlsx_write_bench /tmp/ours.xlsx"
set -euo pipefail
rows="${XLSX_BENCH_ROWS:-1000000}"
out="$BENCH_BUILD/xlsx-bench"
mkdir -p "$out"
peer="$out/peer_libxlsxwriter"
if [ ! -x "$peer" ] || [ bench/peer_libxlsxwriter.c -nt "$peer" ] || [ bench/xlsx_bench_cells.h -nt "$peer" ]; then
  # shellcheck disable=SC2046
  cc -O2 -Ibench bench/peer_libxlsxwriter.c $(pkg-config --cflags --libs xlsxwriter) -o "$peer"
fi
"$BENCH_BUILD/xlsx_write_bench" "$out/ours.xlsx" "$rows"
"$peer" "$out/peer.xlsx" "$rows"
ours=$(stat -c %s "$out/ours.xlsx")
theirs=$(stat -c %s "$out/peer.xlsx")
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "size ratio ours/libxlsxwriter: %.2f\n", a / b }'
rm -f "$out/ours.xlsx" "$out/peer.xlsx"
