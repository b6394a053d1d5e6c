#!/usr/bin/env bash
# Whole conversions through the program (`orvanta --no-open FILE.csv`) beside a C program on
# Debian's libxlsxwriter doing the same job (bench/peer_csv_to_xlsx.c; normal mode, since
# libxlsxwriter refuses tables in constant-memory mode), for the 1,000,000 x 10 and the
# 10,000 x 200 corpus files. Prints per file and program: wall time, MB/s of CSV, cells/s, CPU use,
# peak memory (also as a multiple of the CSV size) and workbook size; then the ratios (speed-up,
# memory, size) against the targets for 1,000,000 x 10: >= 25x faster, peak <= 1.5x the CSV,
# workbook <= 1.10x the peer's. Both workbooks must hold the same rows and cells, or the step fails.
# The program runs CONVERSION_RUNS times (default 3) and the peer PEER_RUNS times (default 1; it
# takes half a minute); the fastest run counts, with the highest peak memory of the runs. The
# hyperfine commands that repeat each measurement are printed at the end. Last, the 3,000,000 x 10
# corpus file, a table over three sheets, against the 1,000,000-row file's rows per second and peak.
set -euo pipefail
our_runs="${CONVERSION_RUNS:-3}"
peer_runs="${PEER_RUNS:-1}"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" bench/generate_corpus.py "$BENCH_CORPUS"

run_dir="$BENCH_BUILD/conversion-run"
mkdir -p "$run_dir/app" "$run_dir/in"
# A copy of the program keeps its config.json and log out of the build folder; copies of the
# inputs keep the workbooks, which land beside their CSV file, out of the corpus.
cp "$BENCH_BUILD/orvanta" "$run_dir/app/orvanta"
program="$run_dir/app/orvanta"
peer="$run_dir/peer_csv_to_xlsx"
if [ ! -x "$peer" ] || [ bench/peer_csv_to_xlsx.c -nt "$peer" ]; then
    # shellcheck disable=SC2046
    cc -O2 -Wall -Wextra bench/peer_csv_to_xlsx.c $(pkg-config --cflags --libs xlsxwriter) \
        -o "$peer"
fi
unset DISPLAY WAYLAND_DISPLAY

# measure NAME RUNS OUTPUT COMMAND... : runs COMMAND RUNS times under /usr/bin/time, removing
# OUTPUT before each run; sets seconds and cpu of the fastest run and the highest peak_kb.
measure() {
    local name="$1" runs="$2" output="$3"
    shift 3
    local timing="$run_dir/time.txt" run s c kb
    seconds="" cpu="" peak_kb=0
    for ((run = 0; run < runs; run++)); do
        rm -f "$output"
        /usr/bin/time -o "$timing" -f "%e %P %M" "$@" >"$run_dir/output.txt" 2>&1 ||
            { echo "$name failed:"; cat "$run_dir/output.txt"; return 1; }
        read -r s c kb <"$timing"
        if [ -z "$seconds" ] || awk -v a="$s" -v b="$seconds" 'BEGIN { exit !(a < b) }'; then
            seconds=$s cpu=$c
        fi
        if [ "$kb" -gt "$peak_kb" ]; then peak_kb=$kb; fi
    done
}

# report NAME CSV_BYTES CELLS WORKBOOK : one line of figures for the last measurement.
report() {
    local size
    size=$(stat -c %s "$4")
    awk -v name="$1" -v b="$2" -v cells="$3" -v s="$seconds" -v cpu="$cpu" -v kb="$peak_kb" \
        -v out="$size" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" \
        'BEGIN { printf "  %-14s %7.2f s %7.1f MB/s %6.2f M cells/s  CPU %5s  peak %7.1f MB (%4.2fx CSV)  workbook %6.1f MB  load %s\n",
                 name, s, b / 1e6 / s, cells / 1e6 / s, cpu, kb / 1024, kb * 1024 / b, out / 1e6, load }'
}

status=0
hyperfine_commands=()
for spec in "utf8_1m_x10.csv ;" "wide_10k_x200.csv ,"; do
    read -r file delimiter <<<"$spec"
    input="$run_dir/in/$file"
    cp "$BENCH_CORPUS/$file" "$input"
    sync "$input" # its write-back would otherwise fall into the first measurement
    ours="${input%.csv}.xlsx"
    theirs="$run_dir/peer_${file%.csv}.xlsx"
    bytes=$(stat -c %s "$input")
    echo "$file: $((bytes / 1000000)) MB; best of $our_runs (orvanta) and $peer_runs (libxlsxwriter)"

    measure orvanta "$our_runs" "$ours" "$program" --no-open "$input"
    our_seconds=$seconds our_kb=$peak_kb
    our_census=$("$python" bench/sheet_census.py "$ours")
    # The table's range gives the cell count: data rows times columns.
    cells=$(awk -v ref="${our_census##* }" 'BEGIN {
        split(ref, corner, ":"); col = corner[2]; gsub(/[0-9]/, "", col); row = corner[2];
        gsub(/[A-Z]/, "", row); n = 0;
        for (i = 1; i <= length(col); i++) n = n * 26 + index("ABCDEFGHIJKLMNOPQRSTUVWXYZ", substr(col, i, 1));
        print (row - 1) * n }')
    report orvanta "$bytes" "$cells" "$ours"

    measure libxlsxwriter "$peer_runs" "$theirs" "$peer" "$input" "$theirs" "$delimiter"
    report libxlsxwriter "$bytes" "$cells" "$theirs"
    their_census=$("$python" bench/sheet_census.py "$theirs")

    awk -v a="$our_seconds" -v b="$seconds" -v ma="$our_kb" -v mb="$peak_kb" \
        -v sa="$(stat -c %s "$ours")" -v sb="$(stat -c %s "$theirs")" \
        'BEGIN { printf "  orvanta vs libxlsxwriter: %.1fx faster, %.2fx the memory, %.2fx the workbook size\n",
                 b / a, ma / mb, sa / sb }'
    if [ "$our_census" = "$their_census" ]; then
        echo "  both workbooks: $our_census"
    else
        echo "  WORKBOOKS DIFFER: orvanta $our_census; libxlsxwriter $their_census"
        status=1
    fi
    rm -f "$ours" "$theirs"
    hyperfine_commands+=("hyperfine -w 1 -r 5 --prepare 'rm -f $ours $theirs' \\
    'env -u DISPLAY -u WAYLAND_DISPLAY $program --no-open $input' \\
    '$peer $input $theirs \"$delimiter\"'")
done

# A table past Excel's rows: 3,000,000 x 10 goes on over three sheets. No peer writes it (a sheet
# holds 1,048,576 rows), so it is measured against the 1,000,000-row file instead: the rows per
# second should match and the peak memory stay bounded as the rows stream through.
long_input="$run_dir/in/utf8_3m_x10.csv"
cp "$BENCH_CORPUS/utf8_3m_x10.csv" "$long_input"
sync "$long_input"
long_output="${long_input%.csv}.xlsx"
long_bytes=$(stat -c %s "$long_input")
echo "utf8_3m_x10.csv: $((long_bytes / 1000000)) MB; best of $our_runs (orvanta)"
measure orvanta "$our_runs" "$long_output" "$program" --no-open "$long_input"
report orvanta "$long_bytes" 30000000 "$long_output"
long_seconds=$seconds long_kb=$peak_kb
short_input="$run_dir/in/utf8_1m_x10.csv"
cp "$BENCH_CORPUS/utf8_1m_x10.csv" "$short_input"
measure orvanta "$our_runs" "${short_input%.csv}.xlsx" "$program" --no-open "$short_input"
awk -v a="$long_seconds" -v b="$seconds" -v ma="$long_kb" -v mb="$peak_kb" \
    'BEGIN { printf "  3,000,000 rows: %.0f rows/s (1,000,000 rows: %.0f rows/s, %.2fx); peak %.1f MB (%.2fx the 1,000,000-row peak)\n",
             3000000 / a, 1000000 / b, (3000000 / a) / (1000000 / b), ma / 1024, ma / mb }'
"$python" - "$long_output" <<'PY'
import re, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as book:
    names = re.findall(r'<sheet name="([^"]+)"', book.read("xl/workbook.xml").decode())
    refs = [re.search(r' ref="([^"]+)"', book.read(n).decode()).group(1)
            for n in sorted(n for n in book.namelist() if n.startswith("xl/tables/"))]
print("  sheets:", ", ".join(f"{n} {r}" for n, r in zip(names, refs)))
PY
rm -f "$long_output" "${short_input%.csv}.xlsx" "$long_input" "$short_input"
hyperfine_commands+=("hyperfine -w 1 -r 5 --prepare 'rm -f $long_output' \
    'env -u DISPLAY -u WAYLAND_DISPLAY $program --no-open $long_input'")

echo "targets for utf8_1m_x10.csv: >= 25x faster than libxlsxwriter, peak <= 1.5x CSV," \
    "workbook <= 1.10x libxlsxwriter's; utf8_3m_x10.csv: the 1,000,000-row file's rows/s"
echo "repeat with (from the repository root, after this step has run):"
printf '  %s\n' "${hyperfine_commands[@]}"
exit $status
