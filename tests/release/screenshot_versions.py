#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""The docs' screenshots against the project's version: each must carry the version its script
stamped it with (scripts/png_text.py), and that must be VERSION; a screenshot of a face that
shows its version (NAME:shown) must also show it, read back from the picture by tesseract in
the box the script recorded. make screenshots takes them all again.

Usage: screenshot_versions.py VERSION DOCS_DIR NAME[:shown]...
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import png_text  # noqa: E402


def shown_version(path, box):
    """The text tesseract reads in the box, the crop enlarged three times for its sake."""
    x, y, w, h = (int(v) for v in box.split(","))
    crop = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-resize", "300%",
                           "-colorspace", "Gray", "png:-"], check=True, capture_output=True).stdout
    return subprocess.run(["tesseract", "-", "-"], input=crop, check=True, capture_output=True).stdout.decode()


def main():
    version, docs = sys.argv[1:3]
    faults = []
    for entry in sys.argv[3:]:
        name, _, shown = entry.partition(":")
        path = os.path.join(docs, name)
        text = png_text.read_text(path)
        stamped = text.get(png_text.VERSION)
        if stamped != version:
            faults.append(f"{name}: taken at {stamped or 'no recorded version'}, not {version}: make screenshots")
        if shown:
            box = text.get(png_text.SHOWN_AT)
            if not box:
                faults.append(f"{name}: no box where the picture shows its version")
                continue
            read = shown_version(path, box)
            found = set(re.findall(r"\b\d+\.\d+\.\d+\b", read))
            if found != {version}:
                faults.append(f"{name}: the picture shows {', '.join(sorted(found)) or 'no version'} "
                              f"(tesseract read {read.strip()!r}), not {version}")
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print(f"{len(sys.argv) - 3} screenshots taken at {version}")


if __name__ == "__main__":
    main()
