#!/usr/bin/env python3
"""Runs Orvanta, an earlier build of it and the tools a user would pick instead on the same files,
alternating and pinned to the same processors, and prints a table of median wall times, peak
memory, workbook sizes and ratios, then today's build against the earlier one (see bench/compare,
which installs the tools, builds both and generates the corpora first).

usage: compare_table.py BUILD_DIR CORPUS_DIR RUN_DIR

Tools (keys for COMPARE_TOOLS and COMPARE_SKIP in brackets): orvanta (--no-open; --batch for a
folder; always run), orvanta --as-text [as-text], the baseline build [baseline] (RUN_DIR/baseline/
orvanta, put there by bench/compare; it runs with the same arguments but --as-text, which older
builds may not know), libxlsxwriter [libxlsxwriter] (bench/peer_csv_to_xlsx.c, one process per
file), pandas + XlsxWriter [pandas] (bench/peer_pandas.py, one process for all files), Gnumeric's
ssconvert [ssconvert] (plain conversion, no table; single files only) and the limit proxy [proxy]
(bench/limit_proxy.cpp: reading the CSV once plus deflating Orvanta's own sheet XML once,
single-threaded).

Every round runs each tool once, in an order that rotates from round to round, so that a change
of the machine's load falls on all tools alike. A tool whose run took longer than SLOW_SECONDS is
not run again (its single run counts). Environment:
  COMPARE_RUNS       rounds per workload (default 3; the 50-row file gets 5 times as many)
  COMPARE_WORKLOADS  comma-separated workload keys to run (default: all): one50, foo4k, batch50,
                     wide, 100k, batch5000, 1m
  COMPARE_TOOLS      comma-separated tool keys to run (default: all)
  COMPARE_SKIP       comma-separated WORKLOAD:TOOL pairs not to run, e.g. "1m:ssconvert"
  SLOW_SECONDS       see above (default 20)
  BENCH_CPUS         the processors every tool runs on (taskset -c), default the two that were
                     idlest over a short look at /proc/stat; "all" runs unpinned
  BASELINE           the baseline's revision, for its label (bench/compare sets it)
"""
import os
import shutil
import statistics
import subprocess
import sys
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from generate_corpus import mixed_rows, write_lines  # noqa: E402
import random  # noqa: E402

PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else "python3"


class Tool:
    def __init__(self, name, command, outputs, proxy=False, key=None, ours=False):
        self.name = name
        self.key = key or name
        self.ours = ours  # a build of Orvanta: compared by its time, not its advantage
        self.command = command  # list, or a function of nothing returning one
        self.outputs = outputs  # folder whose .xlsx files are this tool's workbooks
        self.proxy = proxy
        self.seconds = []
        self.cpu_seconds = []  # user + system, children included: less sensitive to load
        self.peak_kb = 0
        self.workbook_bytes = None


def run_once(tool):
    shutil.rmtree(tool.outputs, ignore_errors=True)
    os.makedirs(tool.outputs)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    start = time.perf_counter()
    process = subprocess.Popen(PINNED + tool.command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               env=env)
    # wait4 reports the child's peak memory, including the children it waited for itself.
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    out = process.stdout.read().decode(errors="replace")
    err = process.stderr.read().decode(errors="replace")
    if process.returncode != 0:
        raise SystemExit(f"{tool.name} failed ({process.returncode}):\n{out}\n{err}")
    if tool.proxy:
        seconds = float(out.split()[0])  # its own clock: the XML loading does not count
    tool.seconds.append(seconds)
    tool.cpu_seconds.append(usage.ru_utime + usage.ru_stime)
    tool.peak_kb = max(tool.peak_kb, usage.ru_maxrss)
    tool.workbook_bytes = sum(
        os.path.getsize(os.path.join(tool.outputs, name))
        for name in os.listdir(tool.outputs) if name.endswith(".xlsx"))
    return seconds


def idlest_processors(count=2, seconds=0.5):
    """The `count` processors of this process's set that were idlest over `seconds`."""
    def idle_times():
        times = {}
        with open("/proc/stat") as stat:
            for line in stat:
                fields = line.split()
                if fields[0].startswith("cpu") and fields[0] != "cpu":
                    times[int(fields[0][3:])] = int(fields[4]) + int(fields[5])
        return times
    before = idle_times()
    time.sleep(seconds)
    after = idle_times()
    allowed = os.sched_getaffinity(0)
    idle = sorted((after[cpu] - before[cpu], cpu) for cpu in after if cpu in allowed)
    return sorted(cpu for _, cpu in idle[-count:])


def pinning():
    """The taskset prefix every tool runs under, and its description."""
    cpus = os.environ.get("BENCH_CPUS", "")
    if cpus == "all":
        return [], "unpinned"
    if not cpus:
        cpus = ",".join(str(cpu) for cpu in idlest_processors())
    return ["taskset", "-c", cpus], f"processors {cpus}"


PINNED = []


def foo_rows(rows, columns):
    """A workload other writers publish: half the cells "Foo", half 12345."""
    yield ",".join(f"Spalte {c}" for c in range(1, columns + 1))
    for _ in range(rows):
        yield ",".join("Foo" if c % 2 == 0 else "12345" for c in range(columns))


def extract_sheets(workbook_folder, xml_folder):
    """Orvanta's sheet XML of each workbook, for the limit proxy; returns {stem: path}."""
    shutil.rmtree(xml_folder, ignore_errors=True)
    os.makedirs(xml_folder)
    sheets = {}
    for name in sorted(os.listdir(workbook_folder)):
        if not name.endswith(".xlsx"):
            continue
        stem = name[:-5]
        target = os.path.join(xml_folder, stem + ".xml")
        with zipfile.ZipFile(os.path.join(workbook_folder, name)) as book, \
                open(target, "wb") as out:
            with book.open("xl/worksheets/sheet1.xml") as sheet:
                shutil.copyfileobj(sheet, out, 1 << 20)
        sheets[stem] = target
    return sheets


def stem_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def measure(title, tools, rounds, slow_seconds):
    for round_number in range(rounds):
        turn = tools[round_number % len(tools):] + tools[:round_number % len(tools)]
        for tool in turn:
            if tool.seconds and max(tool.seconds) > slow_seconds:
                continue
            seconds = run_once(tool)
            print(f"  {title}: round {round_number + 1}, {tool.name}: {seconds:.3f} s",
                  file=sys.stderr, flush=True)


def fmt_seconds(value):
    if value < 0.1:
        return f"{value:.4f}"
    return f"{value:.3f}" if value < 10 else f"{value:.1f}"


def fmt_megabytes(count):
    return f"{count / 1e6:.3f}" if count < 1e7 else f"{count / 1e6:.1f}"


def main():
    build, corpus, run_dir = sys.argv[1:4]
    rounds = int(os.environ.get("COMPARE_RUNS", "3"))
    slow_seconds = float(os.environ.get("SLOW_SECONDS", "20"))
    only_workloads = set(filter(None, os.environ.get("COMPARE_WORKLOADS", "").split(",")))
    only_tools = set(filter(None, os.environ.get("COMPARE_TOOLS", "").split(",")))
    skip = set(filter(None, os.environ.get("COMPARE_SKIP", "").split(",")))
    os.makedirs(run_dir, exist_ok=True)
    global PINNED
    PINNED, pinned_to = pinning()
    print(f"every tool runs on {pinned_to}", file=sys.stderr)

    program = os.path.join(run_dir, "app", "orvanta")
    baseline = os.path.join(run_dir, "baseline", "orvanta")
    baseline_name = "orvanta " + os.environ.get("BASELINE", "baseline")  # a copy keeps config.json and log here
    peer = os.path.join(run_dir, "peer_csv_to_xlsx")
    proxy = os.path.join(build, "limit_proxy")
    pandas_script = os.path.join(HERE, "peer_pandas.py")

    hundred_k = os.path.join(run_dir, "corpus", "mixed_100k_x10.csv")
    if not os.path.exists(hundred_k):
        os.makedirs(os.path.dirname(hundred_k), exist_ok=True)
        write_lines(hundred_k, mixed_rows(100_000, random.Random(2024)), "utf-8", signature=True)
    foo_4k = os.path.join(run_dir, "corpus", "foo_4k_x50.csv")
    if not os.path.exists(foo_4k):
        write_lines(foo_4k, foo_rows(4_000, 50), "utf-8")

    def files_in(folder):
        folder = os.path.join(corpus, "batch-merge", folder)
        return sorted(os.path.join(folder, f) for f in os.listdir(folder)) \
            if os.path.isdir(folder) else []

    small = files_in("small")
    medium = files_in("batch")
    # Quick workloads first: their rows are printed as soon as each workload is done.
    workloads = [
        ("one50", "one file of 50 rows", small[:1], ";", rounds * 5),
        ("foo4k", '4,000 x 50, half "Foo", half 12345', [foo_4k], ",", rounds * 5),
        ("batch50", "batch of 2,000 files x 50 rows", small, ";", rounds),
        ("wide", "10,000 x 200", [os.path.join(corpus, "wide_10k_x200.csv")], ",", rounds),
        ("100k", "100,000 x 10", [hundred_k], ";", rounds),
        ("batch5000", "batch of 200 files x 5,000 rows", medium, ";", rounds),
        ("1m", "1,000,000 x 10", [os.path.join(corpus, "utf8_1m_x10.csv")], ";", rounds),
    ]

    results = []
    printed_header = False
    print(f"load before: {open('/proc/loadavg').read().strip()}", file=sys.stderr)
    for key, title, inputs, delimiter, workload_rounds in workloads:
        if (only_workloads and key not in only_workloads) or not inputs:
            continue
        out = os.path.join(run_dir, "out", key)
        is_batch = len(inputs) > 1

        def orvanta(name, executable, folder, key, extra=()):
            tool = Tool(name, None, os.path.join(out, folder), key=key, ours=True)
            tool.command = ([executable, "--no-open", *extra] +
                            (["--batch"] if is_batch else []) +
                            ["--output", tool.outputs] + inputs)
            return tool

        tools = [orvanta("orvanta", program, "orvanta", "orvanta"),
                 orvanta("orvanta --as-text", program, "as-text", "as-text", ["--as-text"])]
        if os.path.exists(baseline):
            tools.append(orvanta(baseline_name, baseline, "baseline", "baseline"))
        if key == "batch5000":
            t = Tool("orvanta, one process per file", None, os.path.join(out, "orvanta-each"),
                     key="each")
            t.command = ["sh", "-c", 'out=$1; shift; for f; do "$0" --no-open --output "$out" '
                         '"$f" || exit 1; done', program, t.outputs] + inputs
            tools.append(t)
        t = Tool("libxlsxwriter", None, os.path.join(out, "libxlsxwriter"), key="libxlsxwriter")
        t.command = ["sh", "-c", 'out=$1; d=$2; shift 2; for f; do b=${f##*/}; '
                     '"$0" "$f" "$out/${b%.csv}.xlsx" "$d" || exit 1; done', peer, t.outputs,
                     delimiter] + inputs
        tools.append(t)
        t = Tool("pandas + XlsxWriter", None, os.path.join(out, "pandas"), key="pandas")
        t.command = [PYTHON, pandas_script, delimiter, t.outputs] + inputs
        tools.append(t)
        if not is_batch:
            t = Tool("ssconvert", None, os.path.join(out, "ssconvert"), key="ssconvert")
            t.command = ["ssconvert", "-T", "Gnumeric_Excel:xlsx2", inputs[0],
                         os.path.join(t.outputs, stem_of(inputs[0]) + ".xlsx")]
            tools.append(t)
        proxy_tool = Tool("limit proxy", None, os.path.join(out, "proxy"), proxy=True, key="proxy")
        tools.append(proxy_tool)
        tools = [t for t in tools
                 if t is tools[0] or ((not only_tools or t.key in only_tools) and
                                      f"{key}:{t.key}" not in skip)]

        # A first run of orvanta, not counted, warms the page cache and gives the proxy its
        # sheet XML.
        run_once(tools[0])
        sheets = extract_sheets(tools[0].outputs, os.path.join(run_dir, "xml", key))
        tools[0].seconds.clear()
        proxy_tool.command = [proxy]  # pinned too: its clock measures one processor's work
        for path in inputs:
            proxy_tool.command += [path, sheets[stem_of(path)]]

        measure(title, tools, workload_rounds, slow_seconds)
        csv_bytes = sum(os.path.getsize(p) for p in inputs)
        results.append((key, title, len(inputs), csv_bytes, tools))
        print_table(results[-1:], header=not printed_header)
        printed_header = True
        sys.stdout.flush()
        shutil.rmtree(os.path.join(run_dir, "xml", key), ignore_errors=True)
        shutil.rmtree(out, ignore_errors=True)
    print(f"load after: {open('/proc/loadavg').read().strip()}", file=sys.stderr)
    print_baseline_table(results, baseline_name, pinned_to)


def print_table(results, header):
    if header:
        print("| workload | tool | median s | median CPU s | runs | peak RSS MB | workbook MB | "
              "Orvanta's advantage (wall; CPU) |")
        print("|---|---|---:|---:|---:|---:|---:|---|")
    for key, title, files, csv_bytes, tools in results:
        orvanta = tools[0]
        ours = statistics.median(orvanta.seconds)
        our_cpu = statistics.median(orvanta.cpu_seconds)
        label = f"{title} ({fmt_megabytes(csv_bytes)} MB CSV)"
        for tool in tools:
            median = statistics.median(tool.seconds)
            cpu = statistics.median(tool.cpu_seconds)
            cpu_text = "—" if tool.proxy else fmt_seconds(cpu)
            peak = "—" if tool.proxy else f"{tool.peak_kb / 1024:.0f}"
            size = "—" if tool.proxy else fmt_megabytes(tool.workbook_bytes)
            if tool.ours:
                ratio = f"peak {tool.peak_kb * 1024 / csv_bytes:.2f}x the CSV"
                if tool is not orvanta:
                    ratio += (f"; typed takes {ours / median:.2f}x its time, "
                              f"{our_cpu / cpu:.2f}x its CPU; "
                              f"workbook {orvanta.workbook_bytes / tool.workbook_bytes:.2f}x")
            elif tool.proxy:
                ratio = f"Orvanta takes {ours / median:.2f}x the limit"
            else:
                ratio = f"{median / ours:.1f}x faster; {cpu / our_cpu:.1f}x less CPU"
                if tool.workbook_bytes:
                    ratio += f"; workbook {orvanta.workbook_bytes / tool.workbook_bytes:.2f}x"
            print(f"| {label} | {tool.name} | {fmt_seconds(median)} | {cpu_text} | "
                  f"{len(tool.seconds)} | "
                  f"{peak} | {size} | {ratio} |")
            label = ""


def print_baseline_table(results, baseline_name, pinned_to):
    """Today's build, typed and --as-text, against the baseline build on each workload."""
    rows = []
    for key, title, files, csv_bytes, tools in results:
        by_key = {tool.key: tool for tool in tools}
        base = by_key.get("baseline")
        if base is None:
            continue
        peer = by_key.get("libxlsxwriter")
        for tool in (by_key.get("orvanta"), by_key.get("as-text")):
            if tool is None:
                continue
            seconds = statistics.median(tool.seconds)
            base_seconds = statistics.median(base.seconds)
            cpu = statistics.median(tool.cpu_seconds)
            base_cpu = statistics.median(base.cpu_seconds)
            versus_peer = (f"{tool.workbook_bytes / peer.workbook_bytes:.2f}x"
                           if peer and peer.workbook_bytes else "—")
            rows.append(
                f"| {title} ({fmt_megabytes(csv_bytes)} MB CSV) | {tool.name} | "
                f"{fmt_seconds(base_seconds)} | {fmt_seconds(seconds)} | "
                f"{seconds / base_seconds:.2f}x | {fmt_seconds(base_cpu)} | {fmt_seconds(cpu)} | "
                f"{cpu / base_cpu:.2f}x | {base.peak_kb / 1024:.0f} | {tool.peak_kb / 1024:.0f} | "
                f"{tool.peak_kb * 1024 / csv_bytes:.2f}x | "
                f"{fmt_megabytes(base.workbook_bytes)} | {fmt_megabytes(tool.workbook_bytes)} | "
                f"{tool.workbook_bytes / base.workbook_bytes:.2f}x | {versus_peer} |")
    if not rows:
        return
    print()
    print(f"Against {baseline_name} (medians, {pinned_to}):")
    print()
    print("| workload | build | baseline s | s | time x baseline | baseline CPU s | CPU s | "
          "CPU x baseline | baseline peak MB | peak MB | peak x CSV | baseline workbook MB | "
          "workbook MB | workbook x baseline | workbook x libxlsxwriter |")
    print("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|")
    for row in rows:
        print(row)


if __name__ == "__main__":
    main()
