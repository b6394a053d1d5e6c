#!/usr/bin/env python3
"""The Windows program comes as two files: orvanta.exe, the windowed program (no console flashes
up when Explorer, a shortcut or the registry verb starts it), and its console twin orvanta.com,
which a console finds first for "orvanta", prints there and is waited for with its exit status.

Usage: console_twin_test.py ORVANTA_EXE WINE_PREFIX
Run by ctest in the Windows build (every tests/windows/*_test.py is).
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "..", "..", "scripts", "wine-run")
EXE, PREFIX = sys.argv[1], sys.argv[2]
TWIN = os.path.splitext(EXE)[0] + ".com"

GUI_SUBSYSTEM, CONSOLE_SUBSYSTEM = 2, 3


def subsystem(path):
    with open(path, "rb") as program:
        head = program.read(4096)
    pe_header = struct.unpack_from("<I", head, 0x3C)[0]
    # The optional header follows the 4-byte signature and the 20-byte file header.
    return struct.unpack_from("<H", head, pe_header + 24 + 68)[0]


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class ConsoleTwinTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="orvanta-twin-")
        self.app = os.path.join(self.root, "Orvanta Ü")
        self.data = os.path.join(self.root, "Daten")
        os.makedirs(self.app)
        os.makedirs(self.data)
        shutil.copy(EXE, os.path.join(self.app, "orvanta.exe"))
        shutil.copy(TWIN, os.path.join(self.app, "orvanta.com"))
        with open(os.path.join(self.data, "gut.csv"), "w", encoding="utf-8") as csv_file:
            csv_file.write("a;b\n1;2\n")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def in_cmd(self, command_line):
        """What a user types at cmd's prompt in the data folder, the program's on the PATH."""
        environment = dict(os.environ, WINEPATH=windows_path(self.app))
        return subprocess.run([WINE_RUN, PREFIX, "cmd", "/c", command_line], cwd=self.data,
                              env=environment, capture_output=True, timeout=300)

    def log(self):
        try:
            with open(os.path.join(self.app, "Orvanta.log"), encoding="utf-8") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def test_the_windowed_program_has_no_console_and_its_twin_has_one(self):
        self.assertEqual(subsystem(EXE), GUI_SUBSYSTEM)
        self.assertEqual(subsystem(TWIN), CONSOLE_SUBSYSTEM)

    def test_typed_in_cmd_the_twin_prints_and_its_exit_status_arrives(self):
        cases = [
            ("gut.csv", 0, b""),
            ("fehlt.csv", 1, "Fehler: fehlt.csv: Datei nicht gefunden\n".encode("utf-8")),
        ]
        for name, status, stderr in cases:
            done = self.in_cmd("orvanta --no-open " + name)
            self.assertEqual(done.returncode, status, (name, done.stderr))
            self.assertEqual(done.stderr, stderr, name)
        self.assertTrue(os.path.exists(os.path.join(self.data, "gut.xlsx")))

    def test_without_files_the_twin_opens_the_window_through_the_windowed_program(self):
        # Only the twin answers 0 here: it starts orvanta.exe and gives the prompt back; that one,
        # without a dashboard in this build, logs its try and ends on its own.
        done = self.in_cmd("orvanta")

        self.assertEqual(done.returncode, 0, done.stderr)
        for _ in range(300):
            if "Starte Dashboard..." in self.log():
                break
            time.sleep(0.1)
        self.assertIn("Starte Dashboard...", self.log())

    def test_a_twin_without_its_windowed_program_says_so(self):
        os.remove(os.path.join(self.app, "orvanta.exe"))

        done = self.in_cmd("orvanta")

        self.assertEqual(done.returncode, 2)
        self.assertIn(windows_path(os.path.join(self.app, "orvanta.exe")) + ", which is not there",
                      done.stderr.decode("utf-8"))
        self.assertEqual(self.log(), "")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
