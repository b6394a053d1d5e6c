#!/usr/bin/env python3
"""Starts programs of the Linux host for tests that run under Wine.

The tests read written workbooks back with independent readers (openpyxl, Gnumeric), which exist
only on the Linux side; a Windows program under Wine cannot wait for a Linux program nor read its
output. scripts/wine-run starts this bridge beside each test executable; a test connects to
127.0.0.1:PORT, sends one JSON line {"token", "program", "arguments", "path_arguments"} and
receives one JSON object {"started", "exit_code", "output", "error"}. Arguments whose indices are
in path_arguments are Windows paths and are turned into the host's paths through the Wine
prefix's drive links (with translate_quoted_paths also the single-quoted ones inside a shell
command line). Only the readers and the shell may be started, and only by a client that knows the
token, which lives only in the environment of the test's processes.

Usage: host_bridge.py WINEPREFIX READY_FILE   (writes "PORT TOKEN" to READY_FILE, then serves)
"""
import json
import os
import re
import secrets
import socket
import subprocess
import sys
import threading

ALLOWED_PROGRAMS = {"/usr/bin/python3", "ssconvert", "/bin/sh"}
QUOTED_WINDOWS_PATH = re.compile(r"'([A-Za-z]:[\\/][^']*)'")


def host_path(windows_path, prefix):
    drive = windows_path[:2].lower()
    rest = windows_path[2:].replace("\\", "/").lstrip("/")
    return os.path.join(prefix, "dosdevices", drive, rest)


def translate_quoted_paths(text, prefix):
    return QUOTED_WINDOWS_PATH.sub(lambda m: "'" + host_path(m.group(1), prefix) + "'", text)


def run(request, prefix):
    program = request["program"]
    if program not in ALLOWED_PROGRAMS:
        return {"started": False, "exit_code": -1, "output": "", "error": program + ": not allowed"}
    arguments = list(request["arguments"])
    for index in request.get("path_arguments", []):
        arguments[index] = host_path(arguments[index], prefix)
    if request.get("translate_quoted_paths"):
        arguments = [translate_quoted_paths(argument, prefix) for argument in arguments]
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    try:
        done = subprocess.run([program] + arguments, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              env=environment, timeout=request.get("timeout", 300))
    except (OSError, subprocess.TimeoutExpired) as error:
        return {"started": False, "exit_code": -1, "output": "", "error": str(error)}
    return {"started": True, "exit_code": done.returncode,
            "output": done.stdout.decode("utf-8", "replace"), "error": ""}


def serve(connection, prefix, token):
    with connection:
        stream = connection.makefile("rwb")
        try:
            request = json.loads(stream.readline().decode("utf-8"))
            if request.get("token") != token:
                return
            reply = run(request, prefix)
        except (ValueError, KeyError, IndexError) as error:
            reply = {"started": False, "exit_code": -1, "output": "", "error": str(error)}
        stream.write(json.dumps(reply).encode("utf-8") + b"\n")
        stream.flush()


def main():
    prefix, ready_file = sys.argv[1], sys.argv[2]
    token = secrets.token_hex(16)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    with open(ready_file + ".part", "w") as ready:
        ready.write("%d %s\n" % (listener.getsockname()[1], token))
    os.replace(ready_file + ".part", ready_file)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, prefix, token), daemon=True).start()


if __name__ == "__main__":
    main()
