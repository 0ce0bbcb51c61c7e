#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
"""Writes the icon hosts show beside the plug-in's name: a 128x128 PNG of a sun over a
horizon, cut into bands of columns that each show their surroundings at half width. A
picture of the idea drawn here, so that both builds make it without running the engine.

Usage: make_icon.py OUTPUT.png
"""
import struct
import sys
import zlib

SIZE = 128
BAND = 16


def scene(x, y):
    """The picture before the bands: sky, sun and sea, as RGBA."""
    dx, dy = x - 64, y - 58
    if dx * dx + dy * dy < 30 * 30 and y < 76:
        return (255, 196 - y, 64, 255)
    if y < 76:
        return (40 + y, 90 + y, 200, 255)
    return (20, 60 + (y - 76), 120 + (y - 76), 255)


def banded(x, y):
    # Column x of a band shows column start - BAND/2 + 2k of the scene, or itself past an edge.
    source = x - BAND // 2 + (x % BAND)
    return scene(source if 0 <= source < SIZE else x, y)


def png(path):
    rows = b"".join(b"\0" + bytes(c for x in range(SIZE) for c in banded(x, y)) for y in range(SIZE))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    png(sys.argv[1])
