#!/usr/bin/env python3
"""Writes the deterministic inputs of the batch and merge benchmark into the given folder.

  batch/part_NNN.csv  200 files of 5,000 rows each (the mixed rows of generate_corpus.py)
  merge/part_NN.csv   20 files of 50,000 rows each, all with the same columns
  small/part_NNNN.csv 2,000 files of 50 rows each (a folder of small exports)

Files are written only when missing or when this generator changed.
"""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from generate_corpus import mixed_rows, write_lines  # noqa: E402

VERSION = "2"
SETS = [("batch", 200, 5_000), ("merge", 20, 50_000), ("small", 2_000, 50)]


def main():
    folder = sys.argv[1]
    stamp = os.path.join(folder, "VERSION")
    if os.path.exists(stamp) and open(stamp).read() == VERSION:
        return
    for name, files, rows in SETS:
        target = os.path.join(folder, name)
        os.makedirs(target, exist_ok=True)
        width = len(str(files))
        for index in range(files):
            path = os.path.join(target, f"part_{index:0{width}d}.csv")
            write_lines(path, mixed_rows(rows, random.Random(1000 * rows + index)), "utf-8",
                        signature=True)
    with open(stamp, "w") as out:
        out.write(VERSION)


if __name__ == "__main__":
    main()
