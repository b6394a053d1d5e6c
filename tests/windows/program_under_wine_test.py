#!/usr/bin/env python3
"""The Windows program under Wine converts a file whose folder, name and program folder hold
letters outside every ANSI code page, and one whose path is longer than Windows' 260 characters;
the workbooks are read back on the Linux side with openpyxl. A read-only workbook is left alone.

Usage: program_under_wine_test.py ORVANTA_EXE WINE_PREFIX
Run by ctest in the Windows build (every tests/windows/*_test.py is).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "..", "..", "scripts", "wine-run")
EXE, PREFIX = sys.argv[1], sys.argv[2]


def windows_path(path):
    """Wine shows the host's root folder as drive Z:."""
    return "Z:" + path.replace("/", "\\")


class ProgramUnderWineTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="orvanta-wine-")
        self.app = os.path.join(self.root, "Programme Ä 表")
        self.data = os.path.join(self.root, "Übersicht 表格 Grüße")
        os.makedirs(self.app)
        os.makedirs(self.data)
        shutil.copy(EXE, os.path.join(self.app, "orvanta.exe"))

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def run_program(self, *arguments, data=None):
        return subprocess.run([WINE_RUN, PREFIX, os.path.join(self.app, "orvanta.exe")]
                              + list(arguments), cwd=self.data, capture_output=True, timeout=300,
                              input=data)

    def test_standard_input_is_converted_and_merged_and_its_copy_removed(self):
        data = "Stadt;Betrag\nKöln;12,5\n".encode()
        with open(os.path.join(self.data, "b.csv"), "w", encoding="utf-8") as csv_file:
            csv_file.write("Stadt;Betrag\nBonn;3\n")

        done = self.run_program("--no-open", "-", data=data)
        self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace"))
        rows = [[cell.value for cell in row]
                for row in openpyxl.load_workbook(os.path.join(self.data, "stdin.xlsx")).active]
        self.assertEqual(rows, [["Stadt", "Betrag"], ["Köln", 12.5]])
        with open(os.path.join(self.app, "Orvanta.log"), encoding="utf-8") as log:
            self.assertIn(": Standardeingabe\n", log.read())

        done = self.run_program("--no-open", "--merge-tabs", windows_path(
            os.path.join(self.data, "b.csv")), "-", data=data)
        self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace"))
        book = openpyxl.load_workbook(os.path.join(self.data, "merged_tabs.xlsx"))
        self.assertEqual(book.sheetnames, ["b", "stdin"])
        self.assertEqual([name for name in os.listdir(self.data) if name.startswith(".")], [])

    def test_converts_and_the_workbook_reads_back_on_linux(self):
        source = os.path.join(self.data, "Umsätze 2024 – ÄÖÜ 表.csv")
        with open(source, "w", encoding="utf-8") as csv_file:
            csv_file.write("Stadt;Betrag;Notiz\nKöln;12.5;Grüße ✓\n東京;7;表\n")

        done = self.run_program("--no-open", windows_path(source))

        self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace"))
        target = os.path.join(self.data, "Umsätze 2024 – ÄÖÜ 表.xlsx")
        book = openpyxl.load_workbook(target)
        self.assertEqual(book.sheetnames, ["Daten-Export"])
        rows = [[cell.value for cell in row] for row in book["Daten-Export"].iter_rows()]
        self.assertEqual(rows, [["Stadt", "Betrag", "Notiz"], ["Köln", 12.5, "Grüße ✓"],
                                ["東京", 7, "表"]])
        self.assertEqual(len(book["Daten-Export"].tables), 1)

        with open(os.path.join(self.app, "Orvanta.log"), encoding="utf-8") as log:
            text = log.read()
        self.assertIn("Excel-Datei erstellt: " + windows_path(target), text)
        self.assertIn("Suche Konfig unter: " + windows_path(os.path.join(self.app, "config.json")),
                      text)

    def test_a_failure_line_keeps_its_umlauts(self):
        os.makedirs(os.path.join(self.data, "Ordner Ü.csv"))

        done = self.run_program("--no-open", "Ordner Ü.csv")

        self.assertEqual(done.returncode, 1)
        self.assertEqual("Fehler: Ordner Ü.csv: Der Pfad ist ein Ordner, keine Datei. Eine "
                         "CSV-Datei angeben.\n", done.stderr.decode("utf-8"))

    def test_a_path_past_260_characters_converts(self):
        folder = self.data
        while len(windows_path(folder)) < 300:
            folder = os.path.join(folder, "Verzeichnis mit langem Namen Ä")
        os.makedirs(folder)
        source = os.path.join(folder, "lang.csv")
        with open(source, "w", encoding="utf-8") as csv_file:
            csv_file.write("a;b\n1;x\n")

        done = self.run_program("--no-open", windows_path(source))

        self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace"))
        book = openpyxl.load_workbook(os.path.join(folder, "lang.xlsx"))
        self.assertEqual([[c.value for c in row] for row in book["Daten-Export"].iter_rows()],
                         [["a", "b"], [1, "x"]])
        self.assertEqual(sorted(os.listdir(folder)), ["lang.csv", "lang.xlsx"])

    def test_a_read_only_workbook_is_kept_and_named_in_the_error(self):
        source = os.path.join(self.data, "fest.csv")
        with open(source, "w", encoding="utf-8") as csv_file:
            csv_file.write("a;b\n1;2\n")
        target = os.path.join(self.data, "fest.xlsx")
        with open(target, "wb") as old:
            old.write(b"alte Mappe")
        os.chmod(target, 0o444)

        done = self.run_program("--no-open", "fest.csv")

        self.assertEqual(done.returncode, 1)
        self.assertIn(windows_path(target), done.stderr.decode("utf-8"))
        with open(target, "rb") as old:
            self.assertEqual(old.read(), b"alte Mappe")
        self.assertEqual(sorted(os.listdir(self.data)), ["fest.csv", "fest.xlsx"])

    def test_wildcards_are_expanded_by_the_program(self):
        # Wine shows a Linux file whose name starts with a dot as hidden.
        for name in ["b Ü.csv", "A.csv", "notiz.txt", ".versteckt.csv"]:
            with open(os.path.join(self.data, name), "w", encoding="utf-8") as csv_file:
                csv_file.write("a;b\n1;2\n")
        os.makedirs(os.path.join(self.data, "ordner.csv"))

        done = self.run_program("--no-open", "--batch", "*.csv", "keins*.csv")

        self.assertEqual(done.returncode, 1)
        self.assertEqual(sorted(os.listdir(self.data)),
                         [".versteckt.csv", "A.csv", "A.xlsx", "b Ü.csv", "b Ü.xlsx", "notiz.txt",
                          "ordner.csv"])
        self.assertIn("keins*.csv: Datei nicht gefunden", done.stderr.decode("utf-8"))
        with open(os.path.join(self.app, "Orvanta.log"), encoding="utf-8") as log:
            self.assertIn("Starte Batch-Konvertierung für 3 Dateien...", log.read())

    def test_without_paths_or_display_it_says_the_window_cannot_open_and_exits_2(self):
        done = self.run_program()

        self.assertEqual(done.returncode, 2)
        self.assertIn("the window could not be opened", done.stderr.decode("utf-8"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
