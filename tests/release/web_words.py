#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page's controls as the docs name them: each **bold** name in the README's paragraph
on the browser, and each "quoted" name in docs/web.md, must be words the page shows: a button,
a label or an accessible name in web/index.html, or a text the page's scripts put on one. A
reader looks for the words on the screen; "press Save" finds no button.

Usage: web_words.py TREE
"""
import glob
import html
import os
import re
import sys

FENCE = re.compile(r"^\s*(```|~~~)")


def prose(text):
    """The text without fenced blocks and code spans, its lines joined as one."""
    lines, fenced = [], False
    for line in text.splitlines():
        if FENCE.match(line):
            fenced = not fenced
        elif not fenced:
            lines.append(re.sub(r"(`+).+?\1", "", line))
    return "\n".join(lines)


def page_words(tree):
    page = open(os.path.join(tree, "web", "index.html"), encoding="utf-8").read()
    words = {html.unescape(re.sub(r"<[^>]*>", "", m.group(1))).strip()
             for m in re.finditer(r"<(?:button|label|legend)\b[^>]*>(.*?)</(?:button|label|legend)>", page, re.S)}
    # The accessible names of fields; a section's name is no control's.
    words |= {html.unescape(m.group(1)) for m in re.finditer(r'<input\b[^>]*\baria-label="([^"]*)"', page)}
    for script in glob.glob(os.path.join(tree, "web", "src", "*.js")):
        # Every string literal, empty ones too, so that '' does not pair the quotes after it.
        words |= {m.group(1).strip() for m in re.finditer(r"'((?:[^'\\\n]|\\.)*)'", open(script, encoding="utf-8").read())}
    return words


def main():
    tree = sys.argv[1]
    words = page_words(tree)
    readme = prose(open(os.path.join(tree, "README.md"), encoding="utf-8").read())
    browser = re.search(r"^\*\*The browser\.\*\*(.*?)(?:\n\n|\Z)", readme, re.S | re.M)
    if not browser:
        sys.exit("README.md has no paragraph headed **The browser.**")
    named = [("README.md", " ".join(m.group(1).split())) for m in re.finditer(r"\*\*(.+?)\*\*", browser.group(1), re.S)]
    web = prose(open(os.path.join(tree, "docs", "web.md"), encoding="utf-8").read())
    named += [("docs/web.md", " ".join(m.group(1).split())) for m in re.finditer(r'"([^"\n]+(?:\n[^"\n]+)?)"', web)]
    faults = [f'{where}: "{name}" is not on the page' for where, name in named if name not in words]
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print(f"{len(named)} names of the page's controls in the docs, each on the page")


if __name__ == "__main__":
    main()
