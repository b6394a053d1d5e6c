#!/usr/bin/env python3
"""`-` as an input: the program reads standard input, keeps it in a temporary folder of the output
folder while it runs, writes stdin.xlsx (a merge: the sheet "stdin"), names it "Standardeingabe"
in the log and on stderr, and leaves no temporary file behind: after a good run, an empty or
failed one, a stop by a signal, a writer that dies mid-way. A terminal on standard input is
refused, and so is `-` named twice in a merge.

    standard_input_test.py ORVANTA_BINARY
"""
import glob
import os
import pty
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import openpyxl

BINARY = os.path.abspath(sys.argv.pop(1))
TABLE = "Artikel;Preis\nSchraube;0,25\nMutter;1,50\n"
FILE_TABLE = "Artikel;Preis\nNagel;0,05\n"


class StandardInputTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="orvanta-stdin-")
        # A copy of the program of its own: its log and settings live beside it.
        program_folder = os.path.join(self.root, "program")
        os.mkdir(program_folder)
        self.program = os.path.join(program_folder, "orvanta")
        shutil.copy2(BINARY, self.program)
        self.log_path = os.path.join(program_folder, "Orvanta.log")
        self.work = os.path.join(self.root, "work")
        os.mkdir(self.work)
        with open(os.path.join(self.work, "nagel.csv"), "w", encoding="utf-8") as file:
            file.write(FILE_TABLE)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def run_program(self, arguments, data=b"", timeout=60, **options):
        options.setdefault("input", data)
        options.setdefault("stdout", subprocess.PIPE)
        options.setdefault("stderr", subprocess.PIPE)
        return subprocess.run([self.program, "--no-open", *arguments], cwd=self.work,
                              timeout=timeout, **options)

    def log(self):
        with open(self.log_path, encoding="utf-8") as file:
            return file.read()

    def assert_no_copy_left(self):
        left = glob.glob(os.path.join(self.root, "**", ".orvanta-stdin-*"), recursive=True)
        left += glob.glob(os.path.join(self.root, "**", "*.part"), recursive=True)
        self.assertEqual(left, [], "temporary files left behind")

    def sheet_rows(self, path, sheet=None):
        workbook = openpyxl.load_workbook(path)
        worksheet = workbook[sheet] if sheet else workbook.worksheets[0]
        return [list(row) for row in worksheet.iter_rows(values_only=True)]

    def test_conversion_batch_and_merges_read_standard_input(self):
        out = os.path.join(self.work, "out")
        os.mkdir(out)
        # A file of the user's called stdin.csv is neither read nor touched.
        users_own = os.path.join(self.work, "stdin.csv")
        with open(users_own, "w", encoding="utf-8") as file:
            file.write("eigene;Datei\n")
        typed_rows = [["Artikel", "Preis"], ["Schraube", 0.25], ["Mutter", 1.5]]
        cases = [
            # arguments, the workbook, its sheet, the rows expected there
            (["-"], "stdin.xlsx", None, typed_rows),
            (["--output", "out", "-"], "out/stdin.xlsx", None, typed_rows),
            # Named twice outside a merge it is converted once, like any file named twice.
            (["--batch", "--output", "out", "nagel.csv", "-", "-"], "out/stdin.xlsx", None,
             typed_rows),
            (["--merge-tabs", "--output", "out/tabs.xlsx", "nagel.csv", "-"], "out/tabs.xlsx",
             "stdin", typed_rows),
            (["--merge-append", "--output", "out", "-", "nagel.csv"], "out/merged_append.xlsx",
             "Merged Data", typed_rows + [["Nagel", 0.05]]),
        ]
        for arguments, workbook, sheet, rows in cases:
            with self.subTest(arguments=arguments):
                target = os.path.join(self.work, workbook)
                if os.path.exists(target):
                    os.remove(target)
                log_before = len(self.log()) if os.path.exists(self.log_path) else 0
                run = self.run_program(arguments, TABLE.encode())
                self.assertEqual(run.returncode, 0, run.stderr.decode())
                self.assertEqual(self.sheet_rows(target, sheet), rows)
                log = self.log()[log_before:]
                self.assertIn(f"Standardeingabe gelesen: {len(TABLE.encode())} Bytes", log)
                self.assertNotIn(".orvanta-stdin-", log)
                if "--merge-tabs" not in arguments and "--merge-append" not in arguments:
                    self.assertEqual(log.count("Excel-Datei erstellt: "), arguments.count("nagel.csv") + 1)
                    self.assertIn("CSV gelesen: Kodierung UTF-8", log)
                    self.assertRegex(log, r"CSV gelesen: .*: Standardeingabe\n")
                self.assert_no_copy_left()
        with open(users_own, encoding="utf-8") as file:
            self.assertEqual(file.read(), "eigene;Datei\n")

    def test_standard_input_named_twice_in_a_merge_is_refused(self):
        for mode in ["--merge-tabs", "--merge-append"]:
            with self.subTest(mode=mode):
                run = self.run_program([mode, "-", "nagel.csv", "-"], TABLE.encode())
                self.assertEqual(run.returncode, 2)
                self.assertIn("Fehler: Standardeingabe: kann in einer Zusammenführung nur einmal",
                              run.stderr.decode())
                self.assertEqual(sorted(os.listdir(self.work)), ["nagel.csv"])

    def test_empty_or_closed_standard_input_gives_an_empty_sheet_with_a_warning(self):
        closed = dict(input=None, stdin=None, preexec_fn=lambda: os.close(0))
        for name, options in [("empty", {}), ("closed", closed)]:
            with self.subTest(standard_input=name):
                run = self.run_program(["-"], **options)
                self.assertEqual(run.returncode, 0, run.stderr.decode())
                self.assertRegex(run.stderr.decode(), r"Warnung: .*keine Daten.*: Standardeingabe")
                self.assertEqual(self.sheet_rows(os.path.join(self.work, "stdin.xlsx")), [])
                self.assert_no_copy_left()

    def test_a_terminal_on_standard_input_is_refused_at_once(self):
        controller, device = pty.openpty()
        try:
            run = self.run_program(["-", "nagel.csv"], input=None, stdin=device, timeout=20)
        finally:
            os.close(device)
            os.close(controller)
        self.assertEqual(run.returncode, 2)
        self.assertIn("Fehler: Standardeingabe: ist ein Terminal", run.stderr.decode())
        self.assertIn("orvanta - < daten.csv", run.stderr.decode())
        self.assertEqual(sorted(os.listdir(self.work)), ["nagel.csv"])

    def test_a_signal_while_standard_input_is_read_removes_the_copy(self):
        out = os.path.join(self.work, "out")
        os.mkdir(out)
        for stop, status in [(signal.SIGTERM, 143), (signal.SIGINT, 130)]:
            with self.subTest(signal=stop):
                process = subprocess.Popen([self.program, "--no-open", "--output", out, "-"],
                                           cwd=self.work, stdin=subprocess.PIPE,
                                           stderr=subprocess.PIPE)
                process.stdin.write(TABLE.encode())
                process.stdin.flush()
                # The copy is made in the output folder while the writer keeps its end open.
                deadline = time.monotonic() + 20
                while not glob.glob(os.path.join(out, ".orvanta-stdin-*", "stdin.csv")):
                    self.assertLess(time.monotonic(), deadline, "no copy in the output folder")
                    time.sleep(0.05)
                process.send_signal(stop)
                self.assertEqual(process.wait(timeout=20), status)
                process.stdin.close()
                process.stderr.close()
                self.assertEqual(os.listdir(out), [])
                self.assert_no_copy_left()

    def test_a_writer_that_dies_mid_way_and_a_closed_stderr_pipe_end_cleanly(self):
        # The writer is killed inside a record: the pipe just ends, and what came is converted.
        writer = subprocess.Popen(["sh", "-c", 'printf "Artikel;Preis\\nSchraube;0,25\\nMut"; '
                                   'kill -9 $$'], stdout=subprocess.PIPE)
        run = self.run_program(["-"], input=None, stdin=writer.stdout)
        writer.wait()
        writer.stdout.close()
        self.assertEqual(run.returncode, 0, run.stderr.decode())
        self.assertEqual(self.sheet_rows(os.path.join(self.work, "stdin.xlsx")),
                         [["Artikel", "Preis"], ["Schraube", 0.25], ["Mut", None]])
        self.assert_no_copy_left()

        # stderr is a pipe nobody reads any more: the warning about the empty input is dropped,
        # the run goes on.
        os.remove(os.path.join(self.work, "stdin.xlsx"))
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            run = self.run_program(["--output", ".", "-"], stderr=write_end)
        finally:
            os.close(write_end)
        self.assertEqual(run.returncode, 0)
        self.assertEqual(self.sheet_rows(os.path.join(self.work, "stdin.xlsx")), [])
        self.assert_no_copy_left()

    def test_a_copy_that_cannot_be_written_fails_clearly_and_leaves_nothing(self):
        limit = 64 * 1024

        def small_file_size_limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

        data = (TABLE + "Scheibe;0,10\n" * 20000).encode()
        run = self.run_program(["-", "nagel.csv"], data, preexec_fn=small_file_size_limit)
        self.assertEqual(run.returncode, 1)
        self.assertIn("Fehler: Standardeingabe: Zwischenspeichern fehlgeschlagen:",
                      run.stderr.decode())
        self.assertFalse(os.path.exists(os.path.join(self.work, "stdin.xlsx")))
        self.assert_no_copy_left()


if __name__ == "__main__":
    unittest.main()
