#!/usr/bin/env python3
"""The pandas + XlsxWriter peer of the comparison (bench/compare): what a user would script to do
the job of `orvanta --no-open FILE.csv`. Reads each CSV file with pandas (all values as text, empty
values kept empty), turns plain decimal numbers into numbers, writes the sheet "Daten-Export" with
XlsxWriter and adds a TableStyleMedium2 table with autofilter over the range, column widths
(longest text over the header and the first 3000 rows, plus 4, at most 60) and a frozen header row.

usage: peer_pandas.py DELIMITER OUT_FOLDER INPUT.csv [INPUT.csv ...]
Each INPUT.csv becomes OUT_FOLDER/<name>.xlsx; one process converts all of them, so a batch pays
the interpreter's start once.
"""
import os
import sys

import pandas as pd

PLAIN_NUMBER = r"-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?"
WIDTH_SAMPLE_ROWS = 3000


def with_numbers(column):
    numeric = column.str.fullmatch(PLAIN_NUMBER) & (column.str.replace(r"[-.]", "", regex=True)
                                                    .str.lstrip("0").str.len() <= 15)
    numeric &= column != "-0"
    converted = column.astype(object).where(~numeric, pd.to_numeric(column.where(numeric)))
    return converted.where(column != "", None)


def convert(path, delimiter, out_folder):
    frame = pd.read_csv(path, sep=delimiter, dtype=str, keep_default_na=False,
                        encoding="utf-8-sig", quotechar='"')
    header = [str(name) for name in frame.columns]
    widths = []
    for name in frame.columns:
        sample = frame[name].head(WIDTH_SAMPLE_ROWS).str.len()
        longest = max(len(str(name)), int(sample.max()) if len(sample) else 0)
        widths.append(min(longest + 4, 60))
    for name in frame.columns:
        frame[name] = with_numbers(frame[name])

    target = os.path.join(out_folder, os.path.splitext(os.path.basename(path))[0] + ".xlsx")
    with pd.ExcelWriter(target, engine="xlsxwriter") as writer:
        frame.to_excel(writer, sheet_name="Daten-Export", index=False)
        sheet = writer.sheets["Daten-Export"]
        rows, columns = frame.shape
        if rows > 0:
            sheet.add_table(0, 0, rows, columns - 1, {
                "columns": [{"header": name} for name in header],
                "style": "Table Style Medium 2",
                "autofilter": True,
            })
            for index, width in enumerate(widths):
                sheet.set_column(index, index, width)
            sheet.freeze_panes(1, 0)


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    delimiter, out_folder = sys.argv[1], sys.argv[2]
    for path in sys.argv[3:]:
        convert(path, delimiter, out_folder)


if __name__ == "__main__":
    main()
