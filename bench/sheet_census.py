#!/usr/bin/env python3
"""Counts what the first worksheet of a workbook holds, streaming, so that two writers' workbooks
of the same CSV file can be compared without loading a million rows into openpyxl.

usage: sheet_census.py BOOK.xlsx
Prints one line: "<rows> rows, <cells> cells (<numbers> numbers, <texts> texts), table <ref>".
A number cell is one without a type attribute; shared and inline strings both count as text.
"""
import re
import sys
import zipfile

CELL = re.compile(rb"<c([ /][^>]*)?>")
ROW = re.compile(rb"<row[ >]")
TABLE_REF = re.compile(rb'<table [^>]*ref="([A-Z0-9:]+)"')


def first_part(book, prefix):
    names = sorted((n for n in book.namelist() if n.startswith(prefix) and n.endswith(".xml")),
                   key=lambda n: (len(n), n))
    return names[0] if names else None


def census(path):
    rows = cells = texts = 0
    with zipfile.ZipFile(path) as book:
        sheet = first_part(book, "xl/worksheets/sheet")
        if sheet is None:
            raise SystemExit(f"{path}: no worksheet")
        carry = b""
        with book.open(sheet) as stream:
            while True:
                chunk = stream.read(1 << 24)
                data = carry + chunk
                # A tag cut by the chunk's end is counted with the next chunk.
                cut = data.rfind(b"<") if chunk else len(data)
                cut = len(data) if cut < 0 else cut
                part, carry = data[:cut], data[cut:]
                rows += len(ROW.findall(part))
                for attributes in CELL.findall(part):
                    cells += 1
                    texts += b' t="' in attributes
                if not chunk:
                    break
        table = first_part(book, "xl/tables/table")
        ref = "none"
        if table is not None:
            found = TABLE_REF.search(book.read(table))
            ref = found.group(1).decode() if found else "none"
    return f"{rows} rows, {cells} cells ({cells - texts} numbers, {texts} texts), table {ref}"


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    print(census(sys.argv[1]))
