#!/usr/bin/env python3
"""Runs the sniffer corpus through Python's csv.Sniffer and prints its score beside ours.

Usage: tests/csv/compare_sniffer.py [path of test_csv]
Our score comes from the corpus test of test_csv (which must pass for a full score); the script
prints the cases Python's sniffer gets wrong.
"""
import csv
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE_CHARACTERS = 2048


def unescape(line):
    return re.sub(r"\\(.)", lambda m: {"t": "\t", "r": "\r"}.get(m.group(1), m.group(1)), line)


def load_corpus(path):
    cases = []
    lines, line_end, final_end = [], "\n", True

    def close():
        if cases:
            text = line_end.join(lines) + (line_end if final_end and lines else "")
            cases[-1]["text"] = text

    with open(path, encoding="utf-8", newline="") as corpus:
        for raw in corpus.read().split("\n"):
            if raw.startswith("#") and not cases:
                continue
            if raw.startswith("== "):
                close()
                fields = raw[3:].split()
                expected, name, flags = fields[0], fields[1], fields[2:]
                line_end = "\r\n" if "crlf" in flags else "\r" if "cr" in flags else "\n"
                final_end = "noeol" not in flags
                expected = {"tab": "\t", "none": None}.get(expected, expected)
                cases.append({"name": name, "expected": expected})
                lines = []
                continue
            if raw.startswith("*"):
                times, text = raw[1:].split(" ", 1)
                lines.extend([unescape(text)] * int(times))
                continue
            lines.append(unescape(raw))
    # The file ends with a line end, which split() turns into one empty last line.
    if lines and lines[-1] == "":
        lines.pop()
    close()
    return cases


def sample_of(text):
    # What a text-mode read(2048) with universal newlines returns.
    return text.replace("\r\n", "\n").replace("\r", "\n")[:SAMPLE_CHARACTERS]


def python_sniff(sample):
    if not sample:
        return None
    try:
        return csv.Sniffer().sniff(sample, delimiters=",;\t|").delimiter
    except csv.Error:
        return None


def shown(delimiter):
    return {None: "none", "\t": "tab"}.get(delimiter, delimiter)


def main():
    cases = load_corpus(os.path.join(HERE, "sniffer_corpus.txt"))
    python_right = 0
    for case in cases:
        found = python_sniff(sample_of(case["text"]))
        if found == case["expected"]:
            python_right += 1
        else:
            print(f"  Python wrong: {case['name']}: expected {shown(case['expected'])}, "
                  f"got {shown(found)}")
    ours = "not run"
    if len(sys.argv) > 1:
        run = subprocess.run([sys.argv[1], "--gtest_filter=Sniffer.GetsTheWholeCorpusRight"],
                             capture_output=True, text=True)
        wrong = run.stdout.count("Expected equality")
        ours = f"{len(cases) - wrong}/{len(cases)}"
    print(f"corpus cases: {len(cases)}")
    print(f"Python csv.Sniffer: {python_right}/{len(cases)}")
    print(f"Orvanta sniffer:    {ours}")


if __name__ == "__main__":
    main()
