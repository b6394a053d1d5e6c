#!/usr/bin/env bash
# Today's build against the build of revision $BASELINE (bench/build_baseline; `make bench` sets
# it, BASELINE=none skips this step) and a libxlsxwriter program (bench/peer_csv_to_xlsx.c), on
# the same processors, alternating: the 1,000,000 x 10 corpus file and 4,000 rows x 50 columns of
# half "Foo", half 12345. Prints bench/compare_table.py's tables: median time, CPU time, peak memory
# and workbook size of each, typed and with --as-text, and their ratios against the targets below.
# Then the deflate levels' time and size on the typed sheet of the big file (bench/deflate_levels).
# BASELINE_RUNS rounds (default 5); BENCH_CPUS picks the two processors (default: the idlest two).
set -euo pipefail
BENCH_CPU_PREFIX=()
if [ -n "${BENCH_CPUS:-}" ] && [ "$BENCH_CPUS" != all ]; then
    BENCH_CPU_PREFIX=(taskset -c "${BENCH_CPUS%%,*}")
fi
if [ -z "${BASELINE:-}" ] || [ "$BASELINE" = none ]; then
    echo "no baseline revision given (BASELINE); skipped"
    exit 0
fi
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" bench/generate_corpus.py "$BENCH_CORPUS"
run_dir="$BENCH_BUILD/baseline-run"
baseline_program=$(bash bench/build_baseline "$BASELINE")
mkdir -p "$run_dir/app" "$run_dir/baseline"
cp "$BENCH_BUILD/orvanta" "$run_dir/app/orvanta"
cp "$baseline_program" "$run_dir/baseline/orvanta"
peer="$run_dir/peer_csv_to_xlsx"
if [ ! -x "$peer" ] || [ bench/peer_csv_to_xlsx.c -nt "$peer" ]; then
    # shellcheck disable=SC2046
    cc -O2 -Wall -Wextra bench/peer_csv_to_xlsx.c $(pkg-config --cflags --libs xlsxwriter) \
        -o "$peer"
fi
# The peer takes many seconds on the big file: it runs there once (SLOW_SECONDS).
BASELINE="$BASELINE" COMPARE_WORKLOADS=foo4k,1m COMPARE_TOOLS=as-text,baseline,libxlsxwriter \
    COMPARE_RUNS="${BASELINE_RUNS:-5}" SLOW_SECONDS=5 \
    "$python" bench/compare_table.py "$BENCH_BUILD" "$BENCH_CORPUS" "$run_dir"
# What a slower deflate level would buy on the big file: today's typed sheet XML, deflated in the
# writer's blocks at each level on one processor (bench/deflate_levels), beside the peer's workbook.
curve_dir="$run_dir/levels"
rm -rf "$curve_dir"
mkdir -p "$curve_dir"
env -u DISPLAY -u WAYLAND_DISPLAY "$run_dir/app/orvanta" --no-open --output "$curve_dir" \
    "$BENCH_CORPUS/utf8_1m_x10.csv" >/dev/null
"$peer" "$BENCH_CORPUS/utf8_1m_x10.csv" "$curve_dir/peer.xlsx" ";"
unzip -p "$curve_dir/utf8_1m_x10.xlsx" xl/worksheets/sheet1.xml >"$curve_dir/sheet1.xml"
echo "deflate levels on the typed 1,000,000 x 10 sheet:"
"${BENCH_CPU_PREFIX[@]}" "$BENCH_BUILD/deflate_levels" "$curve_dir/sheet1.xml" \
    "$(stat -c %s "$curve_dir/peer.xlsx")"
rm -rf "$curve_dir"
echo "targets on 1,000,000 x 10: typed at most 1.05x the baseline's time, --as-text at most" \
    "1.00x, peak below 0.70x the CSV; workbooks at most 1.00x libxlsxwriter's there and on" \
    "4,000 x 50"
