#!/usr/bin/env python3
"""Draws MYICON, the program's icon: a small call tree (a root function, two
callees and their callees) as boxes joined by lines, and writes it as a
48 x 48, 256-colour Windows icon (one BMP image inside an .ico container).

Usage: python3 resources/make_icon.py [OUTPUT]   (default: resources/calltree.ico)
The .ico is committed; run this again only when the picture changes.
"""

import os
import struct
import sys

SIZE = 48

# Palette index -> (red, green, blue). Index 0 is the transparent background;
# its colour only shows where the AND mask is ignored.
PALETTE = [
    (0, 0, 0),        # 0 background (masked out)
    (40, 40, 48),     # 1 connector lines
    (20, 60, 140),    # 2 root box border
    (60, 120, 215),   # 3 root box fill
    (15, 100, 95),    # 4 callee box border
    (40, 170, 160),   # 5 callee box fill
    (160, 80, 10),    # 6 leaf box border
    (245, 160, 50),   # 7 leaf box fill
    (255, 255, 255),  # 8 box highlight line
]
TRANSPARENT = 0


def new_canvas():
    return [[TRANSPARENT] * SIZE for _ in range(SIZE)]


def fill(canvas, x, y, w, h, colour):
    for row in range(y, y + h):
        for col in range(x, x + w):
            canvas[row][col] = colour


def box(canvas, x, y, w, h, border, inside):
    """A box with cut corners (a rounded look at this size) and a light
    line along its top, like a node of a drawn graph."""
    fill(canvas, x, y, w, h, border)
    fill(canvas, x + 1, y + 1, w - 2, h - 2, inside)
    fill(canvas, x + 2, y + 2, w - 4, 1, 8)
    for cx, cy in ((x, y), (x + w - 1, y), (x, y + h - 1), (x + w - 1, y + h - 1)):
        canvas[cy][cx] = TRANSPARENT


def draw_tree():
    canvas = new_canvas()
    line = 1
    # Connectors first, so the boxes cover their ends: from the root down to
    # a bar, down from the bar to each callee, and from each callee to its leaf.
    fill(canvas, 23, 12, 2, 6, line)     # root stem
    fill(canvas, 10, 17, 28, 2, line)    # bar joining the callees
    fill(canvas, 10, 17, 2, 5, line)     # to the left callee
    fill(canvas, 36, 17, 2, 5, line)     # to the right callee
    fill(canvas, 10, 30, 2, 7, line)     # left callee to its leaf
    fill(canvas, 36, 30, 2, 7, line)     # right callee to its leaf
    box(canvas, 14, 2, 20, 11, 2, 3)     # root
    box(canvas, 2, 21, 18, 10, 4, 5)     # left callee
    box(canvas, 28, 21, 18, 10, 4, 5)    # right callee
    box(canvas, 3, 36, 16, 10, 6, 7)     # left leaf
    box(canvas, 29, 36, 16, 10, 6, 7)    # right leaf
    return canvas


def icon_bytes(canvas):
    # BITMAPINFOHEADER: the height counts the colour image and the AND mask.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0, 0, 0, 0, 256, 0)
    palette = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in PALETTE)
    palette += b"\0\0\0\0" * (256 - len(PALETTE))
    # Both images are stored bottom row first; 48 colour bytes per row are
    # already a multiple of 4, the 6 mask bytes are padded to 8.
    pixels = b"".join(bytes(canvas[row]) for row in reversed(range(SIZE)))
    mask = b""
    for row in reversed(range(SIZE)):
        bits = 0
        for col in range(SIZE):
            bits = (bits << 1) | (1 if canvas[row][col] == TRANSPARENT else 0)
        mask += bits.to_bytes(SIZE // 8, "big") + b"\0\0"
    image = header + palette + pixels + mask
    # ICONDIR with one ICONDIRENTRY; 0 colours means 256 in that byte.
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    return directory + entry + image


def main():
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "calltree.ico")
    output = sys.argv[1] if len(sys.argv) > 1 else default
    with open(output, "wb") as f:
        f.write(icon_bytes(draw_tree()))


if __name__ == "__main__":
    main()
