#!/usr/bin/env python3
"""The manual page and the bash completion against the program they describe.

    manual_and_completion_test.py ORVANTA_BINARY SOURCE_DIR

The page built beside the program renders without a groff warning and through `man -l`, and names
every option and design id `--help` names; the completion file loads in bash and offers exactly
those options and ids, folders and CSV files where files go, and keeps a value of --output from
being read as an option.
"""
import os
import re
import subprocess
import sys
import tempfile

binary, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
page = os.path.join(os.path.dirname(binary), "orvanta.1")
completion = os.path.join(source, "completion", "orvanta.bash")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


help_text = subprocess.run([binary, "--help"], capture_output=True, text=True, check=True).stdout
help_options = set(re.findall(r"(?<![\w\"-])(--?[a-z][a-z-]*)", help_text.split("\n\n", 2)[2]))
style_list = re.search(r"--style ID\s+table design \(([^)]*)\)", help_text)
style_ids = set(re.split(r"[,\s]+", style_list.group(1).strip()))
check({"--batch", "--style", "-h", "--version"} <= help_options,
      f"the options read from --help look wrong: {sorted(help_options)}")
check({"blue_std", "custom"} <= style_ids, f"the ids read from --help look wrong: {style_ids}")

# The page: no warning from groff at its strictest, and man-db renders it.
groff = subprocess.run(["groff", "-ww", "-man", "-Tutf8", "-z", page], capture_output=True,
                       text=True)
check(groff.returncode == 0 and groff.stderr == "",
      f"groff -ww warned about {page}:\n{groff.stderr}")
man = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                     env=dict(os.environ, MANPAGER="cat", PAGER="cat", MANWIDTH="100",
                              MAN_KEEP_FORMATTING="0", LC_ALL="C.UTF-8"))
check(man.returncode == 0 and man.stderr == "", f"man -l {page} failed:\n{man.stderr}")
rendered = re.sub(r".\x08", "", man.stdout).replace("\u2010", "-")
check("ORVANTA(1)" in rendered and "EXIT STATUS" in rendered,
      f"man -l rendered no page:\n{rendered[:500]}")
for name in sorted(help_options | style_ids):
    check(re.search(rf"(?<![\w-]){re.escape(name)}(?![\w-])", rendered),
          f"the manual page does not name {name}")


# The converter on what troff would otherwise take for requests or escapes: a text line starting
# with a dot or an apostrophe, a backslash, a code block's dots and hyphens, letters beyond ASCII.
TRICKY_PAGE = """# tricky(1) -- lines troff must not swallow

## DESCRIPTION

Text with a path C:\\daten\\neu.csv and
.hidden would be a request,
'quoted would be one too; Grüße bleiben.

    .orvanta-stdin-1234 --output -x
    'kept' \\n

- `--a-b`:
  a term and its text.
- a bullet
"""
with tempfile.TemporaryDirectory() as folder:
    source_page = os.path.join(folder, "tricky.1.md")
    with open(source_page, "w", encoding="utf-8") as file:
        file.write(TRICKY_PAGE)
    made = os.path.join(folder, "tricky.1")
    subprocess.run(["perl", os.path.join(source, "scripts", "md2man"), source_page, "1", made],
                   check=True)
    shown = subprocess.run(["groff", "-ww", "-man", "-Tutf8", "-P-cbou", made],
                           capture_output=True, text=True)
    check(shown.stderr == "", f"groff -ww warned about the converted fixture:\n{shown.stderr}")
    text = re.sub(r"\s+", " ", shown.stdout.replace("\u2010", "-").replace("\u2212", "-"))
    for expected in ["C:\\daten\\neu.csv and .hidden would be a request, 'quoted would be one too;",
                     "Grüße bleiben.", ".orvanta-stdin-1234 --output -x 'kept' \\n",
                     "--a-b a term and its text.", "a bullet"]:
        check(expected in text, f"the converted fixture lost {expected!r}:\n{text}")


def offered(words, folder):
    """What the completion offers for the last of the words, typed in folder."""
    script = ("source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); "
              "_orvanta; printf '%s\\n' \"${COMPREPLY[@]}\"")
    run = subprocess.run(["bash", "-c", script, "bash", completion, *words], cwd=folder,
                         capture_output=True, text=True)
    if run.returncode != 0 or run.stderr:
        failures.append(f"the completion failed for {words}: {run.stderr}")
    return {line for line in run.stdout.split("\n") if line}


with tempfile.TemporaryDirectory() as folder:
    for name in ["umsatz.csv", "ALT.CSV", "notes.txt", "result.xlsx"]:
        open(os.path.join(folder, name), "w").close()
    os.mkdir(os.path.join(folder, "daten"))

    loaded = subprocess.run(["bash", "-c", 'source "$1" && complete -p orvanta', "bash",
                             completion], capture_output=True, text=True)
    check(loaded.returncode == 0 and "_orvanta" in loaded.stdout,
          f"the completion does not load: {loaded.stdout}{loaded.stderr}")

    long_options = {option for option in help_options if option.startswith("--")}
    cases = [
        (["orvanta", "--"], long_options),
        (["orvanta", "-"], help_options),
        (["orvanta", "--merge-"], {"--merge-tabs", "--merge-append"}),
        (["orvanta", "--style", ""], style_ids),
        (["orvanta", "--style", "blue_"], {i for i in style_ids if i.startswith("blue_")}),
        (["orvanta", "--batch", ""], {"umsatz.csv", "ALT.CSV", "daten"}),
        (["orvanta", "u"], {"umsatz.csv"}),
        (["orvanta", "--output", ""], {"daten", "result.xlsx"}),
        # "--style" is the value of --output here: the word after it is a file again.
        (["orvanta", "--output", "--style", ""], {"umsatz.csv", "ALT.CSV", "daten"}),
        (["orvanta", "--style", "green", "--"], long_options),
    ]
    for words, expected in cases:
        got = offered(words, folder)
        check(got == expected, f"for {words} the completion offers {sorted(got)}, "
                               f"expected {sorted(expected)}")

if failures:
    sys.exit("\n".join(failures))
print("manual page and completion agree with --help")
