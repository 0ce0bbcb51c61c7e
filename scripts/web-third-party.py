#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the web page's THIRD-PARTY.txt: every npm package whose code esbuild put into the
page's scripts, with its version and licence as package-lock.json records them, and the
licence text the package ships. Fails on a bundled package that the lockfile does not hold,
that names no licence, or that ships no licence text, so the list can never fall behind.

Usage: web-third-party.py PACKAGE_LOCK NODE_MODULES ESBUILD_METAFILE OUTPUT
"""
import json
import os
import re
import sys

LICENCE_FILE = re.compile(r"^(LICEN[CS]E|COPYING)(\.(md|txt))?$", re.IGNORECASE)


def bundled_packages(metafile):
    """The packages (node_modules/NAME or node_modules/@SCOPE/NAME) that the bundles took code from."""
    inputs = json.load(open(metafile, encoding="utf-8"))["inputs"]
    found = set()
    for path in inputs:
        m = re.search(r"node_modules/((?:@[^/]+/)?[^/]+)/", path)
        if m:
            found.add(m.group(1))
    return sorted(found)


def main():
    lock_path, node_modules, metafile, output = sys.argv[1:5]
    packages = json.load(open(lock_path, encoding="utf-8"))["packages"]
    sections = []
    faults = []
    for name in bundled_packages(metafile):
        entry = packages.get(f"node_modules/{name}")
        if entry is None:
            faults.append(f"{name}: bundled, but not in {lock_path}")
            continue
        licence = entry.get("license")
        if not licence:
            faults.append(f"{name}: the lockfile names no licence")
            continue
        folder = os.path.join(node_modules, name)
        texts = sorted(f for f in os.listdir(folder) if LICENCE_FILE.match(f))
        if not texts:
            faults.append(f"{name}: ships no licence text")
            continue
        body = "\n".join(open(os.path.join(folder, f), encoding="utf-8").read().rstrip() for f in texts)
        sections.append(f"{name} {entry['version']} ({licence}); its source is the npm package "
                        f"{name}@{entry['version']}\n\n{body}\n")
    if faults:
        sys.exit("\n".join(faults))
    rule = "\n" + "-" * 78 + "\n\n"
    with open(output, "w", encoding="utf-8") as out:
        out.write("The page's own code is GPL-2.0-or-later (LICENSE.txt). Its scripts also hold these\n"
                  "packages, each under its own licence:\n\n")
        out.write(rule.join(sections))


if __name__ == "__main__":
    main()
