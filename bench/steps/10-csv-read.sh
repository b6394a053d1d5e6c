#!/usr/bin/env bash
# CSV reading: throughput and peak memory of reading into the table (targets: UTF-8 >= 400 MB/s,
# cp1252 >= 250 MB/s, peak <= 1.5 x file size + 16 bytes per cell), and a five-row preview read
# that must cost the same for 1 GB as for 1 KB.
set -euo pipefail
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" bench/generate_corpus.py "$BENCH_CORPUS"
bench="$BENCH_BUILD/csv_read_bench"
c="$BENCH_CORPUS"
"$bench" "$c/utf8_1m_x10.csv" utf-8-sig --delimiter ';'
"$bench" "$c/cp1252_1m_x10.csv" cp1252 --delimiter ';'
"$bench" "$c/wide_10k_x200.csv" utf-8 --delimiter ','
"$bench" "$c/utf8_1m_x10.csv" auto
"$bench" "$c/cp1252_1m_x10.csv" auto
echo "-- the preview's read (five rows): 1 KB, 109 MB and 1 GB, Google Benchmark"
"$BENCH_BUILD/preview_read_bench" "$c" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
