#!/usr/bin/env python3
"""scripts/check-links on a small tree of Markdown files: it must report exactly the broken links
(a missing file, a missing heading, a missing image) and pass the sound ones, headings as GitHub
makes anchors of them included; then the repository's own documents must pass.

    check_links_test.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile

source = sys.argv[1]
checker = os.path.join(source, "scripts", "check-links")

GUIDE = """# Guide

## Beside the other tools: `make bench-compare`

## config.json

## Notes

## Notes

See [the tools](#beside-the-other-tools-make-bench-compare), [settings](#configjson), the second
[notes](#notes-1) and [the top](../README.md#top-heading). [Gone](#no-such-part) is broken.

    [in indented code](missing-in-code.md)

```
[in a fence](missing-in-fence.md)
```

`[in a code span](missing-in-span.md)` and [a web page](https://example.com/none.md).
![A picture](images/missing.png) and ![another](images/shot.png)
"""

README = """# Top heading

Read the [guide](docs/guide.md), the [old guide](docs/old.md) and
[a part of it](docs/guide.md#settings). A link's text may wrap: [the new
guide](docs/new.md).
"""

with tempfile.TemporaryDirectory() as root:
    os.makedirs(os.path.join(root, "docs", "images"))
    os.makedirs(os.path.join(root, "build", "ignored"))
    for path, text in {
        "README.md": README,
        "docs/guide.md": GUIDE,
        "docs/images/shot.png": "",
        # Build trees hold other projects' Markdown; it is not ours to check.
        "build/ignored/notes.md": "[broken](nowhere.md)\n",
    }.items():
        with open(os.path.join(root, path), "w", encoding="utf-8") as file:
            file.write(text)
    run = subprocess.run([sys.executable, checker, root], capture_output=True, text=True)
    reported = sorted(run.stdout.splitlines())
    expected = sorted([
        "README.md:3: docs/old.md: no such file",
        "README.md:4: docs/guide.md#settings: no such heading",
        "README.md:4: docs/new.md: no such file",
        "docs/guide.md:12: #no-such-part: no such heading",
        "docs/guide.md:21: images/missing.png: no such file",
    ])
    if reported != expected or run.returncode != 1:
        sys.exit(f"check-links reported (status {run.returncode}):\n{run.stdout}{run.stderr}"
                 f"expected:\n" + "\n".join(expected))

run = subprocess.run([sys.executable, checker, source], capture_output=True, text=True)
if run.returncode != 0:
    sys.exit(f"broken links in the repository's documents:\n{run.stdout}{run.stderr}")
print("links sound")
