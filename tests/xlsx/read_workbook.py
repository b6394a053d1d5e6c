"""Reads a workbook with an independent reader and prints what the tests compare, as JSON.

usage: read_workbook.py openpyxl|gnumeric FILE

Both readers print the same shape, so a test can hold the two to the same expectations:
{"sheets": [{"name": str, "cells": {"A1": ["n"|"s"|"d", value]}, "formats": {"A1": str},
             "widths_px": {"A": int},
             "freeze": "A2"|null, "tables": [{"name", "ref", "style", "autofilter",
             "row_stripes", "columns"}]}]}
A date cell ("d") holds "YYYY-MM-DD HH:MM:SS", or "HH:MM:SS" for a time of day; "formats" lists
the number format of every cell that has one other than General.
Gnumeric does not read Excel tables, so its "tables" is always empty. Neither reader decodes
the _xHHHH_ escapes of the format, so string values are decoded here the way Excel reads them.
(openpyxl 3.0 strips every "x005F_" from shared strings, half a decoding that the one here would
repeat; its shared strings are therefore read raw, like its inline strings.)
"""
import datetime
import gzip
import json
import os
import subprocess
import sys
import tempfile
import re
import xml.etree.ElementTree as ET

ESCAPE = re.compile("_x([0-9A-Fa-f]{4})_")


def decode(text):
    return ESCAPE.sub(lambda match: chr(int(match.group(1), 16)), text)


def read_raw_string_table(xml_source):
    from openpyxl.cell.text import Text
    from openpyxl.xml.constants import SHEET_MAIN_NS
    from openpyxl.xml.functions import iterparse

    strings = []
    for _, node in iterparse(xml_source):
        if node.tag == "{%s}si" % SHEET_MAIN_NS:
            strings.append(Text.from_tree(node).content)
            node.clear()
    return strings


def read_with_openpyxl(path):
    import openpyxl
    import openpyxl.reader.excel
    from openpyxl.utils import get_column_letter

    openpyxl.reader.excel.read_string_table = read_raw_string_table

    book = openpyxl.load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        cells = {}
        formats = {}
        # Only the stored cells: iterating the grid would walk every empty cell up to the last.
        for _, cell in sorted(ws._cells.items()):
            if cell.value is None:
                continue
            if cell.number_format != "General":
                formats[cell.coordinate] = cell.number_format
            if cell.data_type == "n":
                cells[cell.coordinate] = ["n", cell.value]
            elif cell.data_type == "d":
                cells[cell.coordinate] = ["d", date_text(cell.value)]
            else:
                cells[cell.coordinate] = ["s", decode(str(cell.value))]
        widths = {}
        for dimension in ws.column_dimensions.values():
            if dimension.customWidth and dimension.min:
                for column in range(dimension.min, dimension.max + 1):
                    widths[get_column_letter(column)] = round(dimension.width * 7)
        tables = []
        for name in ws.tables:
            table = ws.tables[name]
            tables.append({
                "name": table.displayName,
                "ref": table.ref,
                "style": table.tableStyleInfo.name if table.tableStyleInfo else None,
                "autofilter": table.autoFilter is not None,
                "row_stripes": bool(table.tableStyleInfo.showRowStripes),
                "columns": [decode(column.name) for column in table.tableColumns],
            })
        pane = ws.sheet_view.pane
        freeze = ws.freeze_panes if pane is not None and pane.state == "frozen" else None
        sheets.append({"name": ws.title, "cells": cells, "formats": formats, "widths_px": widths,
                       "freeze": freeze, "tables": tables})
    return {"sheets": sheets}


def date_text(value):
    if isinstance(value, datetime.datetime):
        return value.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(value, datetime.date):
        return value.strftime("%Y-%m-%d 00:00:00")
    return value.strftime("%H:%M:%S")


def is_date_format(code):
    """Whether a number format shows a date or a time (quoted and escaped text left out)."""
    bare = re.sub(r'"[^"]*"|\\.|\[[^\]]*\]', "", code).lower()
    return code != "General" and any(part in bare for part in ("d", "m", "y", "h", "s")) \
        and "0" not in bare and "#" not in bare


def serial_text(serial, code):
    """Excel's serial day as date_text gives it (1900's missing leap day counted)."""
    days = int(serial)
    seconds = round((serial - days) * 86400)
    bare = re.sub(r'"[^"]*"|\\.', "", code).lower()
    if days == 0 and "d" not in bare and "y" not in bare:
        return (datetime.datetime(2000, 1, 1) + datetime.timedelta(seconds=seconds)).strftime(
            "%H:%M:%S")
    start = datetime.datetime(1899, 12, 30) if days >= 61 else datetime.datetime(1899, 12, 31)
    return date_text(start + datetime.timedelta(days=days, seconds=seconds))


def column_letter(index):
    letters = ""
    index += 1
    while index:
        index, remainder = divmod(index - 1, 26)
        letters = chr(65 + remainder) + letters
    return letters


def read_with_gnumeric(path):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "book.gnumeric")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        subprocess.run(["ssconvert", path, out], check=True, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with gzip.open(out) as handle:
            root = ET.parse(handle).getroot()
    ns = {"gnm": "http://www.gnumeric.org/v10.dtd"}
    sheets = []
    for sheet in root.findall("gnm:Sheets/gnm:Sheet", ns):
        cells = {}
        formats = {}
        regions = []
        for region in sheet.findall("gnm:Styles/gnm:StyleRegion", ns):
            style = region.find("gnm:Style", ns)
            code = style.get("Format", "General") if style is not None else "General"
            if code != "General":
                regions.append((int(region.get("startCol")), int(region.get("startRow")),
                                int(region.get("endCol")), int(region.get("endRow")), code))
        for cell in sheet.findall("gnm:Cells/gnm:Cell", ns):
            ref = column_letter(int(cell.get("Col"))) + str(int(cell.get("Row")) + 1)
            value_type = int(cell.get("ValueType", "60"))
            text = cell.text or ""
            col, row = int(cell.get("Col")), int(cell.get("Row"))
            code = cell.get("ValueFormat") or next(
                (r[4] for r in regions if r[0] <= col <= r[2] and r[1] <= row <= r[3]), "General")
            if code != "General":
                formats[ref] = code
            if value_type == 40 and is_date_format(code):
                cells[ref] = ["d", serial_text(float(text), code)]
            elif value_type in (30, 40):
                number = float(text)
                cells[ref] = ["n", int(number) if number.is_integer() and "." not in text else number]
            else:
                cells[ref] = ["s", decode(text)]
        widths = {}
        for info in sheet.findall("gnm:Cols/gnm:ColInfo", ns):
            if info.get("HardSize") != "1":
                continue
            first = int(info.get("No"))
            for column in range(first, first + int(info.get("Count", "1"))):
                widths[column_letter(column)] = round(float(info.get("Unit")) * 96 / 72)
        freeze = None
        panes = sheet.find("gnm:SheetLayout/gnm:FreezePanes", ns)
        if panes is not None:
            freeze = panes.get("UnfrozenTopLeft")
        sheets.append({"name": sheet.findtext("gnm:Name", namespaces=ns), "cells": cells,
                       "formats": formats, "widths_px": widths, "freeze": freeze, "tables": []})
    return {"sheets": sheets}


def main():
    reader, path = sys.argv[1], sys.argv[2]
    result = read_with_openpyxl(path) if reader == "openpyxl" else read_with_gnumeric(path)
    json.dump(result, sys.stdout, ensure_ascii=False, default=str)


if __name__ == "__main__":
    main()
