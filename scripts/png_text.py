#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""A screenshot's version, in the PNG's own text chunks: every screenshot script stamps the
pictures it takes with the project's version (CMakeLists.txt), and with the box where the
face shows that version in the picture, if it shows one; the release checks read them back.

Usage: png_text.py stamp PNG [X,Y,W,H]   stamps PNG with the tree's version (and the box)
       png_text.py read PNG              prints the PNG's text chunks, KEY=VALUE a line
"""
import os
import re
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
VERSION = "Band Mirror version"
SHOWN_AT = "Band Mirror version shown at"


def chunks(data):
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG")
    at = len(SIGNATURE)
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length], data[at:at + 12 + length]
        at += 12 + length


def read_text(path):
    """The PNG's tEXt chunks as a dict."""
    found = {}
    for kind, body, _ in chunks(open(path, "rb").read()):
        if kind == b"tEXt":
            key, _, value = body.partition(b"\0")
            found[key.decode("latin-1")] = value.decode("latin-1")
    return found


def write_text(path, pairs):
    """Sets the keys of pairs in the PNG's tEXt chunks, the pixels left as they are. ImageMagick's
    date:create and date:modify go: a shot taken again with the same pixels is the same file."""
    data = open(path, "rb").read()
    out = [SIGNATURE]
    for kind, body, whole in chunks(data):
        key = body.partition(b"\0")[0].decode("latin-1") if kind == b"tEXt" else None
        if key is not None and (key in pairs or key.startswith("date:")):
            continue
        if kind == b"IEND":
            for key, value in pairs.items():
                text = key.encode("latin-1") + b"\0" + value.encode("latin-1")
                out.append(struct.pack(">I", len(text)) + b"tEXt" + text +
                           struct.pack(">I", zlib.crc32(b"tEXt" + text) & 0xFFFFFFFF))
        out.append(whole)
    open(path, "wb").write(b"".join(out))


def tree_version():
    cmake = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "CMakeLists.txt")
    m = re.search(r"^project\(mirror VERSION ([0-9.]+)", open(cmake, encoding="utf-8").read(), re.MULTILINE)
    return m.group(1)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "stamp":
        pairs = {VERSION: tree_version()}
        if len(sys.argv) > 3:
            pairs[SHOWN_AT] = sys.argv[3]
        write_text(sys.argv[2], pairs)
        print(f"{sys.argv[2]}: {VERSION} {pairs[VERSION]}")
    elif len(sys.argv) == 3 and sys.argv[1] == "read":
        for key, value in read_text(sys.argv[2]).items():
            print(f"{key}={value}")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
