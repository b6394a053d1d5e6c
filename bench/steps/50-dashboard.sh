#!/usr/bin/env bash
# The dashboard with many files, on the offscreen platform (bench/dashboard_bench.cpp):
# - a folder of 10,000 CSV files added to the batch list, shown, one entry removed, the list
#   cleared: median wall and window-thread CPU time of each step over 7 runs (target: each well
#   under 100 ms, so the window never seems to freeze);
# - the batch of 200 files x 5,000 rows run from the window beside the command line's --batch on
#   the same files into an output folder, alternating, DASHBOARD_RUNS times (default 3): the
#   window should take the same time, and its thread should never pause for long meanwhile.
# Repeat one measurement with e.g.
#   hyperfine -w1 "$BENCH_BUILD/dashboard_bench lists 10000 --runs 1"
set -euo pipefail
python=/usr/bin/python3
[ -x "$python" ] || python=python3
corpus="$BENCH_CORPUS/batch-merge"
"$python" bench/generate_batch_corpus.py "$corpus"

run_dir="$BENCH_BUILD/dashboard-run"
rm -rf "$run_dir"
mkdir -p "$run_dir/app"
# A copy of the program keeps its config.json and log out of the build folder.
cp "$BENCH_BUILD/orvanta" "$run_dir/app/orvanta"

"$BENCH_BUILD/dashboard_bench" lists 10000 2>/dev/null

files=("$corpus"/batch/*.csv)
runs="${DASHBOARD_RUNS:-3}"
for ((run = 1; run <= runs; run++)); do
  rm -rf "$run_dir/out" && mkdir -p "$run_dir/out"
  "$BENCH_BUILD/dashboard_bench" batch "$run_dir/out" "${files[@]}" 2>/dev/null
  rm -rf "$run_dir/out" && mkdir -p "$run_dir/out"
  (
    unset DISPLAY WAYLAND_DISPLAY
    /usr/bin/time -o "$run_dir/time.txt" -f "%e" \
      "$run_dir/app/orvanta" --batch --no-open --output "$run_dir/out" "${files[@]}" \
      >/dev/null 2>&1
  )
  echo "command line --batch, ${#files[@]} files: $(cat "$run_dir/time.txt") s"
done
rm -rf "$run_dir/out"
