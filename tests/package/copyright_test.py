#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# copyright_test.py COPYRIGHT: the packages' copyright file read as DEP-5 by python-debian, the
# parser Debian's own tools use: every Files stanza has a Copyright and a License, and every
# licence a stanza names has its text, in the stanza or in a License stanza of its own. lintian
# says nothing when a field is gone, so the controls drop each Copyright and License line of
# the file in turn, and each stand-alone License stanza, and expect the check to say so.
import io
import re
import sys
import warnings

from debian import copyright as dep5


def licence_names(synopsis):
    """The licences of a License field's first line: "A or B", "A and B", "A, B"; a "with ...
    exception" belongs to the name before it."""
    return [name for name in re.split(r"\s+(?:or|and)\s+|\s*,\s*", synopsis.strip()) if name]


def problems(text):
    """What is wrong with a copyright file's text, one line each; empty when nothing is."""
    found = []
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            parsed = dep5.Copyright(io.StringIO(text), strict=True)
    except (dep5.Error, ValueError) as error:
        return ["not DEP-5: %s" % error]
    texts = {}
    for paragraph in parsed.all_license_paragraphs():
        licence = paragraph.license
        if not licence.text.strip():
            found.append("License stanza %s has no text" % licence.synopsis)
        texts[licence.synopsis.strip()] = licence.text
    files = list(parsed.all_files_paragraphs())
    if not files:
        found.append("no Files stanza")
    for paragraph in files:
        where = "Files: %s" % " ".join(paragraph.files)
        if not (paragraph.copyright or "").strip():
            found.append("%s has no Copyright" % where)
        licence = paragraph.license
        if licence is None or not licence.synopsis.strip():
            found.append("%s has no License" % where)
            continue
        names = licence_names(licence.synopsis)
        # A stanza's own text serves its one licence; several need stanzas of their own.
        if licence.text.strip() and len(names) == 1:
            continue
        for name in names:
            if not texts.get(name, "").strip():
                found.append("%s names %s, whose text is nowhere" % (where, name))
    return found


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        text = f.read()
    failed = False
    for problem in problems(text):
        print("FAIL: %s: %s" % (path, problem))
        failed = True
    if failed:
        return 1

    # The controls: the file with one Copyright or License line taken out.
    lines = text.splitlines(keepends=True)
    controls = [i for i, line in enumerate(lines) if line.startswith(("Copyright:", "License:"))]
    if not controls:
        print("FAIL: %s has no Copyright or License line to take out" % path)
        failed = True
    for i in controls:
        changed = "".join(lines[:i] + lines[i + 1:])
        if not problems(changed):
            print("FAIL: without line %d (%s) the check finds nothing" % (i + 1, lines[i].strip()))
            failed = True
    stanzas = text.split("\n\n")
    texts = [i for i, stanza in enumerate(stanzas) if stanza.startswith("License:")]
    for i in texts:
        changed = "\n\n".join(stanzas[:i] + stanzas[i + 1:])
        if not any("whose text is nowhere" in problem for problem in problems(changed)):
            print("FAIL: without the stanza %s the check finds no licence without its text" % stanzas[i].split("\n")[0])
            failed = True
    if failed:
        return 1
    print("%s: DEP-5, every stanza with its Copyright and License, every licence with its text; "
          "each of its %d Copyright and License lines and %d licence texts missed when taken out"
          % (path, len(controls), len(texts)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
