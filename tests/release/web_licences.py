#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page's licence files against what its scripts hold: LICENSE.txt is the project's
LICENSE, and THIRD-PARTY.txt has a section for every npm package esbuild took code from (its
metafile), headed with the name, the version and the licence the package's own package.json
gives, that holds every licence file the package ships, word for word (spacing aside).

Usage: web_licences.py SOURCE_DIR WEB_DIR ESBUILD_METAFILE
"""
import json
import os
import re
import sys

# Wider than the writer's pattern, so that a licence file it overlooks shows here.
LICENCE_FILE = re.compile(r"^(LICEN[CS]E|COPYING|COPYRIGHT)([.-].*)?$", re.IGNORECASE)


def words(text):
    return " ".join(text.split())


def main():
    source_dir, web_dir, metafile = sys.argv[1:4]
    faults = []
    with open(os.path.join(source_dir, "LICENSE"), encoding="utf-8") as ours, \
         open(os.path.join(web_dir, "LICENSE.txt"), encoding="utf-8") as shipped:
        if ours.read() != shipped.read():
            faults.append("LICENSE.txt is not the project's LICENSE")
    third_party = open(os.path.join(web_dir, "THIRD-PARTY.txt"), encoding="utf-8").read()
    inputs = json.load(open(metafile, encoding="utf-8"))["inputs"]
    packages = sorted({m.group(1) for path in inputs
                       for m in [re.search(r"node_modules/((?:@[^/]+/)?[^/]+)/", path)] if m})
    if not packages:
        faults.append(f"{metafile} names no npm package: not the page's bundles")
    node_modules = os.path.join(source_dir, "web", "node_modules")
    for name in packages:
        folder = os.path.join(node_modules, name)
        manifest = json.load(open(os.path.join(folder, "package.json"), encoding="utf-8"))
        heading = f"{name} {manifest['version']} ({manifest['license']})"
        starts = [m.start() for m in re.finditer(rf"^{re.escape(heading)}", third_party, re.MULTILINE)]
        if len(starts) != 1:
            faults.append(f"{name}: {len(starts)} sections headed '{heading}'")
            continue
        # The section runs to the next rule of dashes.
        section = third_party[starts[0]:]
        section = section[:section.find("\n" + "-" * 78)] if "\n" + "-" * 78 in section else section
        texts = [f for f in sorted(os.listdir(folder)) if LICENCE_FILE.match(f)]
        if not texts:
            faults.append(f"{name}: ships no licence file to compare")
        for text in texts:
            body = open(os.path.join(folder, text), encoding="utf-8").read()
            if words(body) not in words(section):
                faults.append(f"{name}: its {text} is not in its section of THIRD-PARTY.txt")
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print(f"THIRD-PARTY.txt holds the licence texts of {', '.join(packages)}")


if __name__ == "__main__":
    main()
