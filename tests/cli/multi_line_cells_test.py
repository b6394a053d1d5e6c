"""Text cells holding a line break show their lines: they take a cell format that wraps text,
their column is as wide as their longest line, and every other cell keeps its own format. Small
files through the program, in a single conversion, with --as-text and in both merges, read back
with openpyxl and checked by Microsoft's Open XML SDK validation.

usage: multi_line_cells_test.py PROGRAM PACKAGE_FOLDER
"""
import json
import os
import sys
import tempfile

import openpyxl

from validate_workbooks import findings_of, program_copy, run

LONG_LINE = "Lieferung " * 14  # 140 bytes: past what the writer keeps in its shared table
HEADER = b'"Menge\nSt\xc3\xbcck";Preis\n5;1,50\n'

# name: (file bytes, {cell: (value, wrapped)}, {column: width}); widths are the longest line
# (or the header) plus the margin of 4.
FIXTURES = {
    "lf": (b'Nr;Bemerkung\n1;"kurz\nauch kurz\nnoch eine Zeile"\n2;einzeilig\n3;"kurz\nauch kurz\nnoch eine Zeile"\n',
           {"B2": ("kurz\nauch kurz\nnoch eine Zeile", True), "B3": ("einzeilig", None),
            "B4": ("kurz\nauch kurz\nnoch eine Zeile", True), "A2": (1, None), "B1": ("Bemerkung", None)},
           {"B": 19}),
    # The reader keeps the CR of a CR LF inside quotes; the LF breaks the line.
    "crlf": (b'Nr,Bemerkung\r\n1,"erste\r\nzweite"\r\n2,ohne\r\n',
             {"B2": (None, True), "B3": ("ohne", None)},
             {"B": 13}),
    # Header cleaning (on by default) makes one line of a header: it has nothing to wrap.
    "header": (HEADER, {"A1": ("Menge St\xfcck", None), "A2": (5, None)}, {"A": 15}),
    "typed": (b'Datum;Betrag;Notiz\n02.01.2024;1.234,50;"Zeile 1\nZeile 2"\n03.01.2024;-5,00;ohne\n',
              {"C2": ("Zeile 1\nZeile 2", True), "C3": ("ohne", None), "A2": ("date", None),
               "B2": (1234.5, None)},
              {"C": 11}),
    "long": (('Nr;Text\n1;"' + LONG_LINE + '\nEnde"\n2;x\n').encode(),
             {"B2": (LONG_LINE + "\nEnde", True), "B3": ("x", None)},
             {"B": 60}),
}


def check_cells(sheet, cells, widths, where):
    failures = []
    for ref, (value, wrapped) in cells.items():
        cell = sheet[ref]
        if value == "date":
            if not cell.is_date:
                failures.append("%s %s: not a date: %r" % (where, ref, cell.value))
        elif value is not None and cell.value != value:
            failures.append("%s %s: %r, expected %r" % (where, ref, cell.value, value))
        if cell.alignment.wrap_text != wrapped:
            failures.append("%s %s: wrap_text %r, expected %r" % (where, ref,
                                                                  cell.alignment.wrap_text, wrapped))
        if wrapped and cell.number_format != "General":
            failures.append("%s %s: number format %r" % (where, ref, cell.number_format))
    for column, width in widths.items():
        # Stored in Excel's encoding: a few hundredths above the width in characters.
        shown = sheet.column_dimensions[column].width
        if not width <= shown < width + 1:
            failures.append("%s column %s: width %r, expected %r" % (where, column, shown, width))
    return failures


def main():
    program, package = sys.argv[1], sys.argv[2]
    if not os.path.isdir(package):
        raise SystemExit("%s is missing: run scripts/install-deps" % package)
    failures = []
    with tempfile.TemporaryDirectory(prefix="orvanta-multi-line-") as root:
        copy, _, env = program_copy(program, root)
        files = os.path.join(root, "files")
        os.mkdir(files)
        for name, (data, _, _) in FIXTURES.items():
            with open(os.path.join(files, name + ".csv"), "wb") as handle:
                handle.write(data)
        books = []
        for name, (_, cells, widths) in FIXTURES.items():
            run(copy, ["--output", root, os.path.join(files, name + ".csv")], root, env)
            book = os.path.join(root, name + ".xlsx")
            books.append(book)
            failures += check_cells(openpyxl.load_workbook(book).worksheets[0], cells, widths, name)

        # Kept as the file wrote it, the header cell shows its two lines.
        kept = os.path.join(root, "kept")
        os.mkdir(kept)
        kept_copy, kept_app, kept_env = program_copy(program, kept)
        with open(os.path.join(kept_app, "config.json"), "w", encoding="utf-8") as handle:
            json.dump({"header_cleaning": False}, handle)
        run(kept_copy, ["--output", kept, os.path.join(files, "header.csv")], root, kept_env)
        books.append(os.path.join(kept, "header.xlsx"))
        failures += check_cells(openpyxl.load_workbook(books[-1]).worksheets[0],
                                {"A1": ("Menge\nSt\xfcck", True), "B1": ("Preis", None),
                                 "A2": (5, None)}, {"A": 9}, "header kept")

        as_text = os.path.join(root, "as-text")
        os.mkdir(as_text)
        run(copy, ["--as-text", "--output", as_text, os.path.join(files, "typed.csv")], root, env)
        books.append(os.path.join(as_text, "typed.xlsx"))
        failures += check_cells(openpyxl.load_workbook(books[-1]).worksheets[0],
                                {"C2": ("Zeile 1\nZeile 2", True), "A2": ("02.01.2024", None),
                                 "B2": ("1.234,50", None)}, {}, "as-text typed")

        # A merge writes the same cells: each sheet of the tabs, the appended rows in one sheet.
        inputs = [os.path.join(files, name + ".csv") for name in ("typed", "lf")]
        run(copy, ["--merge-tabs", "--output", root] + inputs, root, env)
        books.append(os.path.join(root, "merged_tabs.xlsx"))
        tabs = openpyxl.load_workbook(books[-1]).worksheets
        failures += check_cells(tabs[0], FIXTURES["typed"][1], FIXTURES["typed"][2], "tabs typed")
        failures += check_cells(tabs[1], FIXTURES["lf"][1], FIXTURES["lf"][2], "tabs lf")
        run(copy, ["--merge-append", "--output", root] + inputs, root, env)
        books.append(os.path.join(root, "merged_append.xlsx"))
        appended = openpyxl.load_workbook(books[-1]).worksheets[0]
        columns = {appended.cell(1, c).value: c for c in range(1, appended.max_column + 1)}
        wrapped = {}
        for row in range(2, appended.max_row + 1):
            for name in ("Notiz", "Bemerkung"):
                cell = appended.cell(row, columns[name])
                if cell.value is not None:
                    wrapped[cell.value] = cell.alignment.wrap_text
        expected = {"Zeile 1\nZeile 2": True, "ohne": None,
                    "kurz\nauch kurz\nnoch eine Zeile": True, "einzeilig": None}
        if wrapped != expected:
            failures.append("append: wrap_text by value %r, expected %r" % (wrapped, expected))

        for book, found in findings_of(package, books).items():
            for finding in found:
                failures.append("%s: %s %s: %s" % (os.path.relpath(book, root),
                                                   finding["path"]["partUri"],
                                                   finding["path"]["xpath"],
                                                   finding["description"]))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
