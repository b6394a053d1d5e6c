#!/usr/bin/env bash
# Batch and merges through the program itself: a batch of 200 files of 5,000 rows (both cores
# should be busy: CPU use well above 150 %), and a tabs and an append merge of 20 files of 50,000
# rows, each compared with converting one of those files alone (a merge of n files should cost
# about n times one file). Prints seconds, files/s, MB/s of CSV input, CPU use and peak memory.
set -euo pipefail
python=/usr/bin/python3
[ -x "$python" ] || python=python3
corpus="$BENCH_CORPUS/batch-merge"
"$python" bench/generate_batch_corpus.py "$corpus"

# A copy of the program in a scratch folder keeps its config.json and log out of the build.
run_dir="$BENCH_BUILD/batch-merge-run"
rm -rf "$run_dir"
mkdir -p "$run_dir/app" "$run_dir/out"
cp "$BENCH_BUILD/orvanta" "$run_dir/app/orvanta"
program="$run_dir/app/orvanta"
unset DISPLAY WAYLAND_DISPLAY

# measure LABEL FILE_COUNT INPUT_BYTES ARGS... : runs the program once under /usr/bin/time.
measure() {
  local label="$1" count="$2" bytes="$3"
  shift 3
  local timing="$run_dir/time.txt"
  /usr/bin/time -o "$timing" -f "%e %P %M" "$program" --no-open "$@" 2>"$run_dir/stderr.txt" ||
    { echo "$label: the program failed"; cat "$run_dir/stderr.txt"; return 1; }
  read -r seconds cpu peak_kb < "$timing"
  awk -v label="$label" -v n="$count" -v b="$bytes" -v s="$seconds" -v cpu="$cpu" -v kb="$peak_kb" \
    'BEGIN { printf "%-34s %7.2f s  %7.1f files/s  %7.1f MB/s  CPU %5s  peak %7.1f MB\n",
             label, s, n / s, b / 1e6 / s, cpu, kb / 1024 }'
}

bytes_of() { cat "$@" | wc -c; }

batch_files=("$corpus"/batch/*.csv)
merge_files=("$corpus"/merge/*.csv)
batch_bytes=$(bytes_of "${batch_files[@]}")
merge_bytes=$(bytes_of "${merge_files[@]}")
one_bytes=$(bytes_of "${merge_files[0]}")
echo "batch input: ${#batch_files[@]} files, $((batch_bytes / 1000000)) MB;" \
  "merge input: ${#merge_files[@]} files, $((merge_bytes / 1000000)) MB"

measure "batch 200 x 5,000 rows" "${#batch_files[@]}" "$batch_bytes" \
  --batch --output "$run_dir/out" "${batch_files[@]}"
measure "single 1 x 50,000 rows" 1 "$one_bytes" --output "$run_dir/out" "${merge_files[0]}"
measure "merge-tabs 20 x 50,000 rows" "${#merge_files[@]}" "$merge_bytes" \
  --merge-tabs --output "$run_dir/out/tabs.xlsx" "${merge_files[@]}"
measure "merge-append 20 x 50,000 rows" "${#merge_files[@]}" "$merge_bytes" \
  --merge-append --output "$run_dir/out/append.xlsx" "${merge_files[@]}"
rm -rf "$run_dir/out"
