#!/usr/bin/env python3
"""Writes src/gpsmap/ui/resources/123c.ico: the pointer the photo viewer shows
while a label waits to be placed (a cross hair whose centre, pixel 16,16, is
where the label goes, and a small label card above it). Plain Python, no
image library: one 32 x 32 32-bit icon image with its alpha channel."""
import struct
import sys
from pathlib import Path

SIZE = 32
CENTRE = 16
CLEAR, BLACK, WHITE = (0, 0, 0, 0), (0, 0, 0, 255), (255, 255, 255, 255)

def pixels():
    img = [[CLEAR] * SIZE for _ in range(SIZE)]
    # White halo first, then the black cross hair over it.
    for d in range(-11, 12):
        for w in (-1, 1):
            if 0 <= CENTRE + w < SIZE:
                img[CENTRE + w][CENTRE + d] = WHITE
                img[CENTRE + d][CENTRE + w] = WHITE
    for d in range(-11, 12):
        if abs(d) > 2:
            img[CENTRE][CENTRE + d] = BLACK
            img[CENTRE + d][CENTRE] = BLACK
    # The label card: a white box with a black frame and two text lines.
    top, left, bottom, right = 1, 18, 11, 30
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = y in (top, bottom) or x in (left, right)
            img[y][x] = BLACK if edge else WHITE
    for y in (4, 8):
        for x in range(left + 3, right - 2):
            img[y][x] = BLACK
    return img

def ico_bytes(img):
    xor = b"".join(
        struct.pack("BBBB", b, g, r, a)
        for row in reversed(img) for (r, g, b, a) in row)
    and_mask = b"\x00" * (SIZE * SIZE // 8)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0,
                         len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return icondir + entry + image

if __name__ == "__main__":
    root = Path(__file__).resolve().parent.parent
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "src/gpsmap/ui/resources/123c.ico"
    out.write_bytes(ico_bytes(pixels()))
