"""Workbooks of every kind the program writes must pass Microsoft's Open XML SDK validation, the
checks behind Excel's repair prompt.

usage: validate_workbooks.py PROGRAM PACKAGE_FOLDER

PACKAGE_FOLDER is the installed npm package @ooxml-tools/validate (scripts/install-deps puts it
into .tools/ of the repository). A copy of PROGRAM converts a few small files: typed numbers and
dates, code columns, values kept as text (--as-text), lines above the table, dropped control
characters, several tables on one sheet, every design, both merges, and workbooks whose values
need more number formats than a workbook may hold (one file, and a merge of two); every
workbook must come back without a single finding.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

BANK = (
    "Buchungstag;Betrag;Menge;PLZ;Telefon;Kurs;Anteil;Zeit;Zeitpunkt\n"
    "02.01.2024;-84,00;1.234;80331;+49 30 1234;1,234.56;12,5 %;08:30;2024-01-02T10:30\n"
    "15.01.2024;3.250,00 €;2.500;01067;+8;1.234,56;5 %;17:05;2024-01-03 11:00:15\n"
    "31.02.2024;1.234,56-;;10115;;3.75;100 %;;k.A.\n"
)
ENGLISH = "Betrag,Datum,Kunde\n\"1,234.56\",13/02/2024,Anna\n\"$2,500.00\",02/01/2024,Ben\n"
# Lines before the table, and NUL bytes and control characters dropped from the values.
PREAMBLE = "Bericht Januar\nErstellt: 02.01.2024\n\nName;Betrag;Ort\nAnna;1,50;K\u00f6ln\nBen;2,75;Wien\n"
PADDED = "id;name\n1;Anna\0\0\0\n2;B\x01o\n"
# Several tables one below the other on one sheet, below lines before them; repeated and empty
# names in a later table.
TABLES = ("Bericht Q1\n\nRegion;Umsatz;Kosten\nNord;1.234,50;800\nS\u00fcd;2.000,00;900\n\n"
          "Produkt;Menge;Menge\nA;5;1\nB;7;2\n\nName;Ort;PLZ;Land\nAnna;Bonn;53111;DE\n")
CURRENCIES = ["\u20ac", "$", "\u00a3", "EUR", "USD", "GBP", "CHF", "\u00a5"]


def many_looks(decimals_range):
    """A column of 32 looks (every currency before and after, with and without a blank) for each
    count of decimals in decimals_range, beside a common plain look."""
    lines = ["Betrag"] + ["12,50"] * 20
    for currency in CURRENCIES:
        for blank in ("", " "):
            for decimals in decimals_range:
                number = "1.234," + "5" * decimals
                lines += [currency + blank + number, number + blank + currency]
    return "\n".join(lines) + "\n"


DESIGNS = ["blue_std", "grey", "none", "blue_prem", "darkblue", "green", "orange", "red",
           "custom_input", "custom"]


def run(program, args, cwd, env):
    result = subprocess.run([program, "--no-open"] + args, cwd=cwd, env=env,
                            capture_output=True, timeout=300)
    if result.returncode != 0:
        raise SystemExit("%s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace")))


def program_copy(program, root):
    """A copy of PROGRAM in ROOT/app (its settings beside it) and an environment with its own
    HOME in ROOT and no display."""
    app = os.path.join(root, "app")
    os.mkdir(app)
    copy = os.path.join(app, os.path.basename(program))
    shutil.copy2(program, copy)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["HOME"] = os.path.join(root, "home")
    os.mkdir(env["HOME"])
    return copy, app, env


def findings_of(package, books):
    """The validator's findings by workbook path (none listed for a clean one)."""
    result = subprocess.run(["node", os.path.join(HERE, "validate_ooxml.mjs"), package] + books,
                            capture_output=True, timeout=1800)
    if result.returncode != 0:
        raise SystemExit("validation did not run: " + result.stderr.decode(errors="replace"))
    return json.loads(result.stdout)


def main():
    program, package = sys.argv[1], sys.argv[2]
    if not os.path.isdir(package):
        raise SystemExit("%s is missing: run scripts/install-deps" % package)
    with tempfile.TemporaryDirectory(prefix="orvanta-validate-") as root:
        copy, app, env = program_copy(program, root)
        with open(os.path.join(app, "custom_style.json"), "w", encoding="utf-8") as handle:
            json.dump({"id": "custom", "name_de": "Eigen", "name_en": "Own",
                       "excel": "TableStyleDark 3"}, handle)
        files = os.path.join(root, "files")
        os.mkdir(files)
        for name, text in (("bank.csv", BANK), ("english.csv", ENGLISH),
                           ("preamble.csv", PREAMBLE), ("padded.csv", PADDED),
                           ("tables.csv", TABLES),
                           ("looks.csv", many_looks(range(1, 10))),
                           # Room for each alone, not for both in one workbook.
                           ("looks_a.csv", many_looks(range(1, 5))),
                           ("looks_b.csv", many_looks(range(5, 9)))):
            with open(os.path.join(files, name), "w", encoding="utf-8") as handle:
                handle.write(text)
        books = []
        for design in DESIGNS:
            out = os.path.join(root, design)
            os.mkdir(out)
            run(copy, ["--style", design, "--output", out, os.path.join(files, "bank.csv")],
                root, env)
            books.append(os.path.join(out, "bank.xlsx"))
        as_text = os.path.join(root, "as-text")
        os.mkdir(as_text)
        run(copy, ["--as-text", "--output", as_text, os.path.join(files, "bank.csv")], root, env)
        books.append(os.path.join(as_text, "bank.xlsx"))
        for name in ("preamble", "padded", "tables", "looks"):
            run(copy, ["--output", root, os.path.join(files, name + ".csv")], root, env)
            books.append(os.path.join(root, name + ".xlsx"))
        inputs = [os.path.join(files, "bank.csv"), os.path.join(files, "english.csv")]
        for mode, name in (("--merge-tabs", "merged_tabs.xlsx"),
                           ("--merge-append", "merged_append.xlsx")):
            run(copy, [mode, "--output", root] + inputs, root, env)
            books.append(os.path.join(root, name))
        looks = os.path.join(root, "looks")
        os.mkdir(looks)
        run(copy, ["--merge-tabs", "--output", looks, os.path.join(files, "looks_a.csv"),
                   os.path.join(files, "looks_b.csv")], root, env)
        books.append(os.path.join(looks, "merged_tabs.xlsx"))
        findings = findings_of(package, books)
        failed = 0
        for book in books:
            found = findings.get(book, [])
            print("%s: %d findings" % (os.path.relpath(book, root), len(found)))
            for finding in found:
                failed += 1
                print("  %s %s: %s" % (finding["path"]["partUri"], finding["path"]["xpath"],
                                       finding["description"]))
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
