#!/usr/bin/env python3
"""Draws the main window's picture (320 x 240, 24-bit) and the icon as PNG files."""
import struct
import sys
import zlib


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


# Stacked boxes on a shelf in a warehouse, under a pale sky.
BOXES = [  # x, y, w, h, colour
    (40, 120, 70, 60, (196, 140, 80)), (115, 120, 70, 60, (180, 128, 72)),
    (75, 62, 70, 58, (206, 152, 92)), (200, 100, 90, 80, (170, 120, 70)),
    (215, 55, 60, 45, (190, 136, 78)),
]


def picture(x, y):
    if y >= 180:  # floor
        return mix((120, 110, 100), (80, 72, 66), (y - 180) / 60)
    c = mix((214, 228, 240), (160, 186, 212), y / 180)
    for bx, by, bw, bh, col in BOXES:
        if bx <= x < bx + bw and by <= y < by + bh:
            edge = x in (bx, bx + bw - 1) or y in (by, by + bh - 1)
            tape = abs(x - (bx + bw // 2)) < 4
            shade = 1 - 0.25 * (x - bx) / bw
            c = tuple(int(v * shade) for v in col)
            if tape:
                c = (225, 205, 150)
            if edge:
                c = (90, 60, 35)
    if 176 <= y < 180:
        c = (70, 70, 80)
    return c


def icon(x, y):
    if 4 <= x < 28 and 8 <= y < 28:
        if x in (4, 27) or y in (8, 27):
            return (90, 60, 35)
        if abs(x - 16) < 2:
            return (225, 205, 150)
        return (196, 140, 80)
    return (255, 255, 255)


out = sys.argv[1] if len(sys.argv) > 1 else "assets"
png(f"{out}/keret.png", 320, 240, picture)
png(f"{out}/zendor.png", 32, 32, icon)
