"""Round-trip property test through the real program.

usage: round_trip.py PROGRAM [--seed N] [--tables-per-group N]

Random tables (characters of every Unicode plane, control characters, quotes, delimiters, line
breaks, leading zeros, long digit strings, formula-looking text, "_x" runs) are written as CSV in
every encoding the reader knows and with every delimiter, converted by a copy of PROGRAM (one
batch run per encoding and delimiter, with the settings fixing what a user would fix), and read
back with openpyxl. Every value must come back identical: as text byte for byte, or as a number
or date that its number format shows exactly as the file wrote it (without blanks around it, and
rounded to 15 digits where it had more), all numbers of a column under one decimal mark; nothing
may be dropped or added. Some columns hold one kind of number or date throughout (decimals with a
point or a comma, whole numbers, dates and times, in every form the program reads, among missing-
value markers): every such value must come back typed. For the first workbook of each group, and
the first with such columns, Gnumeric must read the same numbers and dates as openpyxl.

The program's escapes (_xHHHH_) are decoded twice: the way Excel does (exactly four hex digits)
and the way lenient readers do (any number of them). Both must give the table's text.

Characters a cell cannot hold (control characters but tab and line breaks, U+FFFE, U+FFFF) are
dropped by the reader: the expected text is the value without them.

A table longer than a sheet (two rows past 1,048,575) is converted once as well: every sheet is
read back (rows counted, first and last values), and together they must hold every row in order.

The seed is fixed, so a failure repeats; the output names the seed, the file and the cell.
"""
import argparse
import decimal
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xlsx"))
import read_workbook  # noqa: E402  (openpyxl with the shared strings read raw)

EXCEL_ESCAPE = re.compile("_x([0-9A-Fa-f]{4})_")
LENIENT_ESCAPE = re.compile("_x([0-9A-Fa-f]+)_")


def decode_lenient(text):
    def one(match):
        value = int(match.group(1), 16)
        return chr(value) if value <= 0x10FFFF and not 0xD800 <= value <= 0xDFFF else match.group(0)
    return LENIENT_ESCAPE.sub(one, text)


# (file encoding in Python, encoding_override or None for the automatic trials; UTF-16 files get
# their byte-order mark, which is what makes the program read them as UTF-16)
ENCODINGS = [
    ("utf-8-sig", None),
    ("utf-8", None),
    ("cp1252", "Windows-1252 (CP1252)"),
    ("latin-1", "Latin-1 (ISO)"),
    ("mac_roman", "Mac-Roman"),
    ("utf-16-le", None),
    ("utf-16-be", None),
]
# (delimiter, delimiter_override or None: the pipe has no setting and is sniffed)
DELIMITERS = [(",", "Komma (,)"), (";", "Semikolon (;)"), ("\t", "Tab (TSV)"), ("|", None)]

PLAIN_DECIMAL = re.compile(r"-?(0|[1-9][0-9]*)(\.[0-9]+)?\Z")
LONG_DECIMAL = re.compile(r"(-?)([0-9]*)([.,])([0-9]+)\Z")


def rounded_to_15(value):
    """A decimal of more than 15 significant digits as a spreadsheet holds it, rounded to 15 and
    written with the file's mark; None for any other value."""
    match = LONG_DECIMAL.match(value)
    if not match:
        return None
    sign, integer, mark, fraction = match.groups()
    digits = (integer + fraction).lstrip("0")
    if len(digits) <= 15:
        return None
    number = decimal.Decimal(integer + "." + fraction if integer else "0." + fraction)
    exponent = number.adjusted() - 14
    rounded = number.quantize(decimal.Decimal(1).scaleb(exponent), rounding=decimal.ROUND_HALF_UP)
    text = "{:f}".format(rounded)
    if not integer and text.startswith("0."):
        text = text[1:]
    return sign + text.replace(".", mark)
FORMAT_TOKEN = re.compile(r'"([^"]*)"|\\(.)|(yyyy|yy|mm|m|dd|d|hh|h|ss)|([#0,.]+)|(.)')


def format_sections(code):
    sections, current, quoted = [], "", False
    for char in code:
        if char == '"':
            quoted = not quoted
        if char == ";" and not quoted:
            sections.append(current)
            current = ""
        else:
            current += char
    return sections + [current]


def render_number(value, code, mark):
    """What Excel shows for `value` in the number format `code` with `mark` as decimal mark (the
    other one groups thousands); enough of the format language for the program's own codes."""
    sections = format_sections(code)
    number = decimal.Decimal(repr(value))
    section = sections[0]
    sign = ""
    if number < 0:
        if len(sections) > 1:
            section = sections[1]
        else:
            sign = "-"
        number = -number
    if "%" in section:
        number *= 100
    group = "," if mark == "." else "."
    out = sign
    for literal, escaped, date_part, digits, other in FORMAT_TOKEN.findall(section):
        if digits:
            decimals = len(digits.split(".")[1]) if "." in digits else 0
            text = "{:,.{}f}".format(number, decimals) if "," in digits else \
                "{:.{}f}".format(number, decimals)
            if digits.startswith("#.") and text.startswith("0."):
                text = text[1:]  # no digit placeholder before the point shows no zero
            out += text.replace(",", "\0").replace(".", mark).replace("\0", group)
        else:
            out += literal or escaped or date_part or other
    return out


def render_date(value, code):
    """What Excel shows for a date, date-time or time of day read back by openpyxl."""
    out = ""
    tokens = FORMAT_TOKEN.findall(code)
    for index, (literal, escaped, part, digits, other) in enumerate(tokens):
        if part in ("mm", "m"):
            # Minutes right after hours or before seconds, else the month.
            before = [t[2] for t in tokens[:index] if t[2]]
            after = [t[2] for t in tokens[index + 1:] if t[2]]
            minutes = (before and before[-1] in ("hh", "h")) or (after and after[0] == "ss")
            number = value.minute if minutes else value.month
            out += "%02d" % number if part == "mm" else str(number)
        elif part:
            number = {"yyyy": getattr(value, "year", 0), "yy": getattr(value, "year", 0) % 100,
                      "dd": getattr(value, "day", 0), "d": getattr(value, "day", 0),
                      "hh": getattr(value, "hour", 0), "h": getattr(value, "hour", 0),
                      "ss": getattr(value, "second", 0)}[part]
            out += str(number) if part in ("d", "h") else \
                ("%04d" % number if part == "yyyy" else "%02d" % number)
        else:
            out += literal or escaped or digits or other
    return out


SPECIAL = [
    "004711", "-0", "1e5", "12E3", "0e999999", "-0.0", "1.50", "3.25", "-12", "0",
    "1234567890123456789", "123456789012345", "9999999999999999", "=SUM(A1:A3)", "+49 30 1234",
    "-x", "@user", "=1+1", "'quoted", "1.250,00", "15.03.2024", " leading", "trailing ",
    "_x0041_", "_x2_", "_x00_", "_xa_", "_X00aF_", "__x0041__", "_x1_x2_", "_x0123456789_",
    "\"", "\"\"", "a\"b", "\"quoted\"", "line one\r\nline two", "cr\ronly", "lf\nonly",
    "tab\there", ",", ";", "|", "\t", "Jörg Müller", "Grüße €", "✓ 😀 𝄞", "\u00a0nbsp",
    # Numbers and dates in the forms the program types.
    "1.234,56", "1,234.56", "1.234", "2,500", "12,5", "3.75", "1.234,56-", "12,5 %", "5%",
    "€ 3,50", "3,50 €", "$1,000.25", "EUR 12", "-84,00", "02.01.2024", "2.1.24", "31.02.2024",
    "2024-01-02", "2024-01-02T10:30", "2024-01-02 10:30:15", "13/02/2024", "02/13/2024",
    "01/02/2024", "08:30", "23:59:59", "01067", "29.02.1900",
    # Decimals without a leading digit, negative zeros, blanks around numbers and dates, float
    # dumps of 16 and 17 digits, versions, leap days.
    ".5", "-.62", ",25", "-,5", "-0,00", "-0.0", "0,00-", " 3088", "0\t", "\t12,5 ", " 02.01.2024",
    "1.499532236742107", "379.3333333333333", "1772.7499999995052", "0.30000000000000004",
    "-,1234567890123456789", "1.2.10", "2.1.0", "3.11.12", "29.02.2000", "29.02.2100", "45.125",
    "12-34", "1.2.3.4",
]


def random_text(rng, allowed):
    kind = rng.random()
    if kind < 0.3:
        text = rng.choice(SPECIAL)
    elif kind < 0.45:
        text = str(rng.randint(-10**6, 10**6)) if rng.random() < 0.5 else \
            "%d.%0*d" % (rng.randint(0, 9999), rng.randint(1, 4), rng.randint(0, 999))
    else:
        parts = []
        for _ in range(rng.randint(1, 12)):
            pick = rng.random()
            if pick < 0.35:
                parts.append(chr(rng.randint(0x20, 0x7E)))
            elif pick < 0.45:
                parts.append(rng.choice("\r\n\t\",;|_x"))
            elif pick < 0.55:
                parts.append(chr(rng.randint(0x01, 0x1F)))  # control characters
            elif pick < 0.65:
                parts.append(chr(rng.randint(0x80, 0xFF)))
            else:
                plane = rng.randint(0, 16)
                while True:
                    code = plane * 0x10000 + rng.randint(0, 0xFFFF)
                    if not 0xD800 <= code <= 0xDFFF:
                        break
                parts.append(chr(code))
        text = "".join(parts)
    return "".join(c for c in text if allowed(c))


class Allowed:
    """Characters a file in the encoding can carry and the reader gives back unchanged."""

    def __init__(self, encoding, refused=()):
        self.encoding = encoding
        self.refused = set(refused)

    def __call__(self, char):
        if char in self.refused:
            return False
        if char == "\0" and not self.encoding.startswith("utf-16"):
            return False  # a NUL byte marks a binary file
        if self.encoding == "mac_roman" and char in "€¤":
            return False  # Python's table predates Apple's euro sign at 0xDB
        try:
            char.encode(self.encoding)
        except UnicodeEncodeError:
            return False
        return True


def csv_field(value, delimiter):
    if (any(c in value for c in (delimiter, '"', "\r", "\n")) or value.startswith(" ")
            or value == ""):
        return '"' + value.replace('"', '""') + '"'
    return value


MARKERS = ["", "k.A.", "n/a", "-"]
TYPED = [0]  # values read back as numbers or dates


def typed_value(rng, kind):
    """A value of a column that must come back typed in full: numbers with a decimal point or
    comma in the forms the program reads, whole numbers, or dates and times; with blanks or a tab
    around some."""
    pick = rng.random()
    if kind == "point":
        if pick < 0.25:
            text = repr(rng.random() * 1000 + 0.001)  # float dumps of up to 17 digits
        elif pick < 0.4:
            text = rng.choice(["", "-"]) + "." + str(rng.randint(1, 999))
        elif pick < 0.5:
            text = rng.choice(["-0.0", "-0.00", "0.00-", "$-0.50", "-.0"])
        else:
            text = "{:,.{}f}".format(rng.uniform(-1e6, 1e6), rng.randint(1, 4))
    elif kind == "comma":
        if pick < 0.2:
            text = rng.choice(["", "-"]) + "," + str(rng.randint(1, 99))
        elif pick < 0.3:
            text = rng.choice(["-0,00", "0,00-", "-0 %", "-0,0 \u20ac"])
        elif pick < 0.45:
            text = "%d,%d %%" % (rng.randint(0, 200), rng.randint(0, 9))
        else:
            whole = "{:,}".format(rng.randint(0, 10**7)).replace(",", ".")
            text = whole + "," + "%02d" % rng.randint(0, 99)
    elif kind == "whole":
        text = rng.choice([str(rng.randint(-10**9, 10**9)), "-0", "0"])
    else:
        text = rng.choice(["%02d.%02d.%d" % (rng.randint(1, 28), rng.randint(1, 12),
                                             rng.randint(1900, 2100)),
                           "%d-%02d-%02dT%02d:%02d" % (rng.randint(1900, 2100), rng.randint(1, 12),
                                                       rng.randint(1, 28), rng.randint(0, 23),
                                                       rng.randint(0, 59)),
                           "29.02.2000", "29.02.2024", "%02d:%02d:%02d" % (
                               rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59))])
    if rng.random() < 0.1:
        text = rng.choice([" ", "\t", "  "]) + text
    if rng.random() < 0.1:
        text += rng.choice([" ", "\t"])
    return text


# The value that settles each typed column's rule, in its first row.
SETTLING = {"point": "3.75", "comma": "12,50", "whole": "7", "date": "02.01.2024"}


def random_table(rng, allowed, number, delimiter, sniffed):
    # A file of one column has no delimiter to find, and values that hold another candidate
    # delimiter in every line make a second consistent reading: only a chosen delimiter reads
    # those as intended.
    if sniffed:
        others = set(",;\t|") - {delimiter}
        allowed = Allowed(allowed.encoding, others)
    columns = rng.randint(2 if sniffed else 1, 6)
    header = []
    for c in range(columns):
        # Excel needs unique, non-empty table column names; the numbering keeps them so.
        header.append((random_text(rng, allowed) or "c").replace("\r", " ")[:20] + "#%d" % c)
    # Some columns hold one kind of number or date throughout, among markers: every such value
    # must come back typed, none left text beside the others.
    kinds = [k for k in sorted(SETTLING) if k != "comma" or allowed(",")]
    typed = {c: rng.choice(kinds) for c in range(columns) if rng.random() < 0.3}
    rows = []
    for r in range(rng.randint(1, 25)):
        row = []
        for c in range(columns):
            if c not in typed:
                row.append(random_text(rng, allowed))
            elif r == 0:
                row.append(SETTLING[typed[c]])
            else:
                value = rng.choice(MARKERS) if rng.random() < 0.1 else typed_value(rng, typed[c])
                row.append("".join(ch for ch in value if allowed(ch)))
        if not any(kept_in_cell(v) for v in row):
            row[0] = "row"  # a wholly empty line is no record
        rows.append(row)
    # Quoted blanks and tabs of values that must hold other candidate delimiters are fine, but
    # a sniffed file must not see a tab in every line.
    if sniffed and delimiter != "\t":
        for row in rows:
            for c in typed:
                row[c] = row[c].replace("\t", " ")
    return {"name": "t%03d" % number, "header": header, "rows": rows, "typed": typed}


def write_csv(path, table, encoding, delimiter):
    lines = [delimiter.join(csv_field(v, delimiter) for v in table["header"])]
    for row in table["rows"]:
        lines.append(delimiter.join(csv_field(v, delimiter) for v in row))
    text = "\r\n".join(lines) + "\r\n"
    data = text.encode(encoding)
    if encoding.startswith("utf-16"):
        data = ("\ufeff").encode(encoding) + data
    with open(path, "wb") as handle:
        handle.write(data)


def kept_in_cell(value):
    """The value as the reader keeps it: without the characters a cell cannot hold."""
    return "".join(c for c in value if (c >= " " or c in "\t\n\r") and c not in "\ufffe\uffff")


def check_workbook(path, table, cells, formats, problems):
    """Compares the first sheet's cells with the table; returns how many values it checked."""
    marks = {}  # column letter -> decimal marks every number of the column reads back under
    expected = {}
    for r, row in enumerate([table["header"]] + table["rows"]):
        for c, value in enumerate(row):
            value = kept_in_cell(value)
            if value != "":
                expected[read_workbook.column_letter(c) + str(r + 1)] = (value, r == 0)
    typed_by_letter = {read_workbook.column_letter(c): kind
                       for c, kind in table.get("typed", {}).items()}
    for ref, (value, header) in expected.items():
        got = cells.pop(ref, None)
        where = "%s %s: %r" % (os.path.basename(path), ref, value)
        if got is None:
            problems.append(where + " dropped")
            continue
        kind, stored = got
        column_letters = re.match("[A-Z]+", ref).group(0)
        if (column_letters in typed_by_letter and not header and kind not in ("n", "d")
                and value.strip(" \t") not in MARKERS + ["row"]):
            problems.append(where + " stayed text in a column of %s values" % (
                typed_by_letter[column_letters]))
        code = formats.get(ref, "General")
        if kind in ("n", "d") and not header:
            TYPED[0] += 1
            # A typed value shows without the blanks and tabs around it.
            value = value.strip(" \t")
            if kind == "d":
                if render_date(stored, code) != value:
                    problems.append(where + " read back as %r shown as %r" % (
                        stored, render_date(stored, code)))
                continue
            if code == "General":
                # A plain decimal without a format of its own; a whole one shows no mark, so it
                # fits a column of either.
                fits = ({"."} if "." in value else {".", ","}) \
                    if PLAIN_DECIMAL.match(value) and decimal.Decimal(value) == \
                    decimal.Decimal(repr(stored)) else set()
            else:
                fits = {m for m in ".," if render_number(stored, code, m) in
                        (value, rounded_to_15(value))}
            column = re.match("[A-Z]+", ref).group(0)
            marks[column] = marks.get(column, {".", ","}) & fits
            if not fits:
                problems.append(where + " read back as number %r in format %r" % (stored, code))
            elif not marks[column]:
                problems.append(where + " read back under another decimal mark than its column")
            continue
        if kind != "s":
            problems.append(where + " read back as %s %r" % (kind, stored))
            continue
        strict = EXCEL_ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), stored)
        if strict != value:
            problems.append(where + " read back as %r" % strict)
        elif decode_lenient(stored) != value:
            problems.append(where + " a lenient reader reads %r" % decode_lenient(stored))
    for ref, got in cells.items():
        problems.append("%s %s: added %r" % (os.path.basename(path), ref, got))
    return len(expected)


def read_cells(path):
    """The first sheet's stored cells as {ref: ("n", number), ("d", date) or ("s", text as
    stored)}, and the number formats other than General: the strings are not decoded, so each
    test can decode them its own way."""
    import openpyxl
    import openpyxl.reader.excel
    openpyxl.reader.excel.read_string_table = read_workbook.read_raw_string_table
    sheet = openpyxl.load_workbook(path).worksheets[0]
    cells = {}
    formats = {}
    for _, cell in sorted(sheet._cells.items()):
        if cell.value is None:
            continue
        if cell.number_format != "General":
            formats[cell.coordinate] = cell.number_format
        kind = cell.data_type if cell.data_type in ("n", "d") else "s"
        cells[cell.coordinate] = (kind, cell.value if kind != "s" else str(cell.value))
    return cells, formats


def check_gnumeric(path, cells, problems):
    """Gnumeric reads every number and date as openpyxl does."""
    sheet = read_workbook.read_with_gnumeric(path)["sheets"][0]["cells"]
    for ref, (kind, value) in cells.items():
        if kind == "s":
            continue
        got = sheet.get(ref)
        expected = [kind, read_workbook.date_text(value) if kind == "d" else value]
        if got is None or got[0] != expected[0] or (
                kind == "n" and abs(got[1] - value) > 1e-9 * max(1, abs(value))) or (
                kind == "d" and got[1] != expected[1]):
            problems.append("%s %s: Gnumeric reads %r, openpyxl %r" % (
                os.path.basename(path), ref, got, expected))


SHEET_DATA_ROWS = 1048575


def check_long_table(program, root, env, problems):
    """A table of SHEET_DATA_ROWS + 2 rows: two sheets, every row in order. Returns rows checked."""
    import openpyxl
    rows = SHEET_DATA_ROWS + 2
    csv_path = os.path.join(root, "lang.csv")
    with open(csv_path, "w", encoding="utf-8", newline="") as handle:
        handle.write("Nr;Text\n")
        handle.writelines("%d;Zeile %d\n" % (n, n) for n in range(1, rows + 1))
    run = subprocess.run([program, "--no-open", csv_path], env=env, cwd=root,
                         capture_output=True, timeout=600)
    if run.returncode != 0:
        problems.append("lang.csv: exit %d: %s" % (run.returncode,
                                                  run.stderr.decode(errors="replace")))
        return 0
    book = openpyxl.load_workbook(csv_path[:-4] + ".xlsx", read_only=True)
    expected_names = ["Daten-Export", "Daten-Export (2)"]
    if book.sheetnames != expected_names:
        problems.append("lang.xlsx: sheets %r, not %r" % (book.sheetnames, expected_names))
    next_number = 1
    for sheet in book.worksheets:
        values = sheet.iter_rows(values_only=True)
        if list(next(values)) != ["Nr", "Text"]:
            problems.append("lang.xlsx %s: no header row" % sheet.title)
        for number, text in values:
            if number != next_number or text != "Zeile %d" % next_number:
                problems.append("lang.xlsx %s: row %r where %d was due" % (
                    sheet.title, (number, text), next_number))
                break
            next_number += 1
    book.close()
    if next_number != rows + 1:
        problems.append("lang.xlsx: %d rows read back, not %d" % (next_number - 1, rows))
    return next_number - 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--seed", type=int, default=20261215)
    parser.add_argument("--tables-per-group", type=int, default=12)
    parser.add_argument("--keep", help="work in this folder and keep the files")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    started = time.monotonic()
    problems = []
    tables_checked = values_checked = 0
    with tempfile.TemporaryDirectory(prefix="orvanta-round-trip-") as scratch:
        root = args.keep or scratch
        os.makedirs(root, exist_ok=True)
        app = os.path.join(root, "app")
        os.mkdir(app)
        program = os.path.join(app, os.path.basename(args.program))
        shutil.copy2(args.program, program)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["HOME"] = os.path.join(root, "home")
        os.mkdir(env["HOME"])
        number = 0
        for encoding, encoding_override in ENCODINGS:
            allowed = Allowed(encoding)
            for delimiter, delimiter_override in DELIMITERS:
                folder = os.path.join(root, "%s-%d" % (encoding, ord(delimiter)))
                os.mkdir(folder)
                settings = {"auto_open_explorer": False, "auto_open_file": False,
                            "header_cleaning": False,
                            "encoding_override": encoding_override or "Auto",
                            "delimiter_override": delimiter_override or "Auto"}
                with open(os.path.join(app, "config.json"), "w") as handle:
                    json.dump(settings, handle)
                tables = []
                for _ in range(args.tables_per_group):
                    table = random_table(rng, allowed, number, delimiter,
                                         delimiter_override is None)
                    number += 1
                    write_csv(os.path.join(folder, table["name"] + ".csv"), table, encoding,
                              delimiter)
                    tables.append(table)
                inputs = [os.path.join(folder, t["name"] + ".csv") for t in tables]
                run = subprocess.run([program, "--batch", "--no-open"] + inputs, env=env,
                                     cwd=root, capture_output=True, timeout=600)
                if run.returncode != 0:
                    problems.append("%s %r: exit %d: %s" % (
                        encoding, delimiter, run.returncode, run.stderr.decode(errors="replace")))
                gnumeric_typed = False
                for index, (table, csv_path) in enumerate(zip(tables, inputs)):
                    workbook = csv_path[:-4] + ".xlsx"
                    if not os.path.exists(workbook):
                        problems.append("%s: no workbook" % csv_path)
                        continue
                    cells, formats = read_cells(workbook)
                    # The first workbook, and the first with columns typed throughout.
                    if index == 0 or (table["typed"] and not gnumeric_typed):
                        check_gnumeric(workbook, cells, problems)
                        gnumeric_typed = gnumeric_typed or bool(table["typed"])
                    values_checked += check_workbook(workbook, table, dict(cells), formats,
                                                     problems)
                    tables_checked += 1
        with open(os.path.join(app, "config.json"), "w") as handle:
            json.dump({"auto_open_explorer": False, "auto_open_file": False}, handle)
        values_checked += 2 * check_long_table(program, root, env, problems)
    print("round trip: seed %d, %d tables, %d values checked (%d of them typed, long table "
          "aside) in %.1f s" % (args.seed, tables_checked, values_checked, TYPED[0],
                                time.monotonic() - started))
    for problem in problems[:50]:
        print("  " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
