#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

"""Writes bitmap 400, the host's button pictures: python3 make_bitmap.py OUT.bmp

An 80 x 15 DIB, 4 bits a pixel, the standard Windows 16-colour palette, rows bottom-up, light
grey background. Five 16 x 15 pictures side by side: play, play again (the second state of the
play buttons, pixel for pixel the same), open padlock, closed padlock, gauge.
"""
import struct
import sys

# The 16-colour palette in the order Windows' own 4-bit bitmaps use (the VGA driver's order):
# dark grey is entry 7 and light grey entry 8.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (128, 128, 128),
    (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, DARK_YELLOW, DARK_GREY, LIGHT_GREY, YELLOW, WHITE = 0, 3, 7, 8, 11, 15

WIDTH, HEIGHT, CELL = 80, 15, 16

# One character a pixel, top row first: '.' background, 'k' black, 'w' white, 'g' dark grey,
# 'y' yellow, 'o' dark yellow.
INK = {'.': LIGHT_GREY, 'k': BLACK, 'w': WHITE, 'g': DARK_GREY, 'y': YELLOW, 'o': DARK_YELLOW}

PLAY = [
    "................",
    "................",
    "....k...........",
    "....kk..........",
    "....kkk.........",
    "....kkkk........",
    "....kkkkk.......",
    "....kkkkkk......",
    "....kkkkk.......",
    "....kkkk........",
    "....kkk.........",
    "....kk..........",
    "....k...........",
    "................",
    "................",
]

# The shackle stands free of the body on its right side: the padlock is open.
OPEN_PADLOCK = [
    "........gggg....",
    ".......g....g...",
    "......g......g..",
    "......g......g..",
    "......g.........",
    "......g.........",
    "...kkkkkkkk.....",
    "...kyyyyyyk.....",
    "...kyyyyyyk.....",
    "...kyyookyk.....",
    "...kyyokyyk.....",
    "...kyyokyyk.....",
    "...kyyyyyyk.....",
    "...kkkkkkkk.....",
    "................",
]

CLOSED_PADLOCK = [
    "................",
    "................",
    "......gggg......",
    ".....g....g.....",
    "....g......g....",
    "....g......g....",
    "...kkkkkkkkkk...",
    "...kyyyyyyyyk...",
    "...kyyyyyyyyk...",
    "...kyyyookyyk...",
    "...kyyyokyyyk...",
    "...kyyyokyyyk...",
    "...kyyyyyyyyk...",
    "...kkkkkkkkkk...",
    "................",
]

# A white half dial with grey tick marks and a black needle pointing up to the right.
GAUGE = [
    "................",
    "................",
    "................",
    ".....kkkkkk.....",
    "...kkwwgwwwkk...",
    "..kwgwwwwwwwgk..",
    ".kwwwwwwwwwwkwk.",
    ".kgwwwwwwwwkwwk.",
    "kwwwwwwwwwkwwwwk",
    "kwwwwwwwwkwwwwwk",
    "kwwwwwwkkwwwwwwk",
    "kwwwwwwkkwwwwwwk",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
]

PICTURES = [PLAY, PLAY, OPEN_PADLOCK, CLOSED_PADLOCK, GAUGE]


def pixels():
    rows = [[LIGHT_GREY] * WIDTH for _ in range(HEIGHT)]
    for index, picture in enumerate(PICTURES):
        assert len(picture) == HEIGHT and all(len(line) == CELL for line in picture)
        for y, line in enumerate(picture):
            for x, mark in enumerate(line):
                rows[y][index * CELL + x] = INK[mark]
    return rows


def bmp(rows):
    stride = (WIDTH * 4 + 31) // 32 * 4
    data = bytearray()
    for row in reversed(rows):  # bottom-up
        packed = bytearray((row[x] << 4) | row[x + 1] for x in range(0, WIDTH, 2))
        data += packed + bytes(stride - len(packed))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(data), 2835, 2835, 16, 16)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return header + info + palette + bytes(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as out:
        out.write(bmp(pixels()))
