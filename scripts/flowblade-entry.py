#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

"""flowblade-entry.py add|remove FILTERS_XML [ENTRY_XML]

Adds a filter entry to Flowblade's filters.xml, or takes it out again. Flowblade reads only
that one file, which its package owns, so the entry goes in between two marker comments just
before </filters>: adding replaces an entry already there, so the file holds it once however
often this runs, and removing leaves the package's bytes as they were. The result must parse
as XML, or the file is left untouched; it is replaced in one rename, so Flowblade never reads
half a file.
"""
import os
import re
import sys
import tempfile
import xml.dom.minidom

BEGIN = "    <!-- Band Mirror (bandmirror.so), added by make install-editors -->\n"
END = "    <!-- end of Band Mirror -->\n"
BLOCK = re.compile(re.escape(BEGIN) + ".*?" + re.escape(END), re.S)


def without_entry(text):
    return BLOCK.sub("", text)


def with_entry(text, entry):
    text = without_entry(text)
    close = text.rfind("</filters>")
    if close < 0:
        sys.exit("%s: no </filters> in it; is it Flowblade's filters.xml?" % path)
    line_start = text.rfind("\n", 0, close) + 1
    if not entry.endswith("\n"):
        entry += "\n"
    return text[:line_start] + BEGIN + entry + END + text[line_start:]


def replace_file(path, text):
    try:
        xml.dom.minidom.parseString(text.encode("utf-8"))
    except Exception as error:  # a broken entry must not break Flowblade's start
        sys.exit("%s: would not be valid XML (%s); left as it was" % (path, error))
    folder = os.path.dirname(os.path.abspath(path))
    mode = os.stat(path).st_mode & 0o7777
    handle, temporary = tempfile.mkstemp(dir=folder, prefix=".filters.xml.")
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as out:
            out.write(text)
        os.chmod(temporary, mode)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


if len(sys.argv) < 3 or sys.argv[1] not in ("add", "remove") or (sys.argv[1] == "add") != (len(sys.argv) == 4):
    sys.exit(__doc__.strip().splitlines()[0])
action, path = sys.argv[1], sys.argv[2]
with open(path, encoding="utf-8") as f:
    original = f.read()
if action == "add":
    with open(sys.argv[3], encoding="utf-8") as f:
        updated = with_entry(original, f.read())
else:
    updated = without_entry(original)
if updated != original:
    replace_file(path, updated)
