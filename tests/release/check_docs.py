#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""Checks the docs of a tree: every relative link and image in README.md and docs/*.md names a
file that is there, every #anchor a heading of its page, every `make TARGET` in code a target
of the Makefile, and `make help` lists every target. Prints one line a fault.

Usage: check_docs.py TREE
"""
import argparse
import os
import re
import subprocess
import sys

FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
MAKE = re.compile(r"(?:^|[\s;&|(])make\s+((?:-\S+\s+|[A-Za-z_][A-Za-z0-9_]*=\S*\s+)*)([a-z][a-z0-9-]*)")
RULE = re.compile(r"^([A-Za-z0-9][A-Za-z0-9_.-]*(?:\s+[A-Za-z0-9][A-Za-z0-9_.-]*)*)\s*:(?![=])")


def slug(heading):
    """The anchor a heading gets on GitHub: lower case, marks and punctuation dropped, spaces
    as hyphens."""
    text = CODE_SPAN.sub(lambda m: m.group(2), heading)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def split_code(text):
    """(prose lines, code pieces): fenced blocks and inline code spans go to code, and out of
    the prose, so that a link shown as code is not taken for one."""
    prose, code = [], []
    fenced = False
    for line in text.splitlines():
        if FENCE.match(line):
            fenced = not fenced
            continue
        if fenced:
            code.append(line)
            continue
        code += [m.group(2) for m in CODE_SPAN.finditer(line)]
        prose.append(CODE_SPAN.sub("", line))
    return prose, code


def anchors(path, cache={}):
    if path not in cache:
        found, seen = set(), {}
        fenced = False
        for line in open(path, encoding="utf-8").read().splitlines():
            if FENCE.match(line):
                fenced = not fenced
            m = not fenced and HEADING.match(line)
            if not m:
                continue
            base = slug(m.group(2))
            n = seen.get(base, 0)
            seen[base] = n + 1
            found.add(base if n == 0 else f"{base}-{n}")
        cache[path] = found
    return cache[path]


def make_targets(makefile):
    targets = set()
    for line in open(makefile, encoding="utf-8"):
        m = RULE.match(line)
        if m and not line.startswith((".PHONY", "\t")):
            targets.update(m.group(1).split())
    return targets


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tree")
    args = parser.parse_args()
    tree = os.path.abspath(args.tree)
    faults = []
    pages = ["README.md"] + sorted(
        os.path.join("docs", f) for f in os.listdir(os.path.join(tree, "docs")) if f.endswith(".md"))
    targets = make_targets(os.path.join(tree, "Makefile"))

    for page in pages:
        path = os.path.join(tree, page)
        prose, code = split_code(open(path, encoding="utf-8").read())
        for number, line in enumerate(prose, 1):
            for m in LINK.finditer(line):
                target = m.group(1)
                if re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue
                file_part, _, anchor = target.partition("#")
                linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
                shown = os.path.relpath(linked, tree)
                if not os.path.exists(linked):
                    faults.append(f"{page}: link to {target}: no {shown}")
                elif anchor and not linked.endswith(".md"):
                    faults.append(f"{page}: link to {target}: an anchor into a file that is not a page")
                elif anchor and anchor not in anchors(linked):
                    faults.append(f"{page}: link to {target}: no heading #{anchor} in {shown}")
        for piece in code:
            for m in MAKE.finditer(piece):
                target = m.group(2)
                if target not in targets:
                    faults.append(f"{page}: make {target}: no such target in the Makefile")

    listed = subprocess.run(["make", "-s", "--no-print-directory", "-C", tree, "help"], capture_output=True,
                            text=True)
    if listed.returncode != 0:
        faults.append(f"make help failed: {listed.stderr.strip()}")
    else:
        shown = {line.split()[0] for line in listed.stdout.splitlines() if line.startswith("  ") and line.split()}
        for target in sorted(targets - shown):
            faults.append(f"Makefile: make help does not list {target}")
        for target in sorted(shown - targets):
            faults.append(f"Makefile: make help lists {target}, which is no target")

    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(pages)} pages: every link, anchor and make target resolves")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
