#!/usr/bin/env bash
# The window's thread while the single view works, on the offscreen platform
# (bench/dashboard_pause_bench.cpp): the longest gap between two ticks of a 10 ms timer on the
# window's thread (target: under 100 ms, so the window never seems to freeze)
# - while the corpus's 1 GB file is converted from the window into a scratch folder;
# - while that file's preview is read from a share that answers after PREVIEW_ANSWER_MS
#   (default 2000; a reader that waits that long before it reads), and, for comparison, while
#   the same read is made on the window's thread.
set -euo pipefail
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" bench/generate_corpus.py "$BENCH_CORPUS"

out="$BENCH_BUILD/dashboard-pauses"
rm -rf "$out" && mkdir -p "$out"
"$BENCH_BUILD/dashboard_pause_bench" convert "$out" "$BENCH_CORPUS/huge_1g.csv" 2>/dev/null
rm -rf "$out"
"$BENCH_BUILD/dashboard_pause_bench" preview "$BENCH_CORPUS/huge_1g.csv" \
  --answer-ms "${PREVIEW_ANSWER_MS:-2000}" 2>/dev/null
