#!/usr/bin/env python3
"""Draws the main window's picture (320 x 240, 24-bit) and the icon, on a
transparent background in the sizes of the hicolor icon theme (16 to 256), as
PNG files: assets/keret.png and assets/icons/zendor-SIZE.png; and the same
icon drawn to scale, assets/icons/zendor.svg."""
import os
import struct
import sys
import zlib


def png(path, width, height, pixel, alpha=False):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n"
    kind = 6 if alpha else 2  # RGBA or RGB, 8 bits a channel
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, kind, 0, 0, 0))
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


# The icon: a closed cardboard box with its tape, seen from the front, in a
# unit square; each pixel is the average of 4 x 4 samples, so its edges are
# smooth at every size and everything around the box is transparent.
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
EDGE, CARDBOARD, TAPE = (90, 60, 35), (196, 140, 80), (225, 205, 150)


def icon_sample(u, v):
    if not (0.125 <= u < 0.875 and 0.25 <= v < 0.875):
        return None
    edge = 0.045
    if u < 0.125 + edge or u >= 0.875 - edge or v < 0.25 + edge or v >= 0.875 - edge:
        return EDGE
    if abs(u - 0.5) < 0.06:
        return TAPE
    if 0.42 <= v < 0.42 + edge * 0.6:  # the lid's seam
        return EDGE
    shade = 1 - 0.2 * (u - 0.125) / 0.75
    return tuple(int(c * shade) for c in CARDBOARD)


def icon(size):
    n = 4

    def pixel(x, y):
        colours = [icon_sample((x + (i + 0.5) / n) / size, (y + (j + 0.5) / n) / size)
                   for i in range(n) for j in range(n)]
        inked = [c for c in colours if c is not None]
        if not inked:
            return (0, 0, 0, 0)
        rgb = tuple(sum(c[k] for c in inked) // len(inked) for k in range(3))
        return rgb + (255 * len(inked) // len(colours),)
    return pixel


def icon_svg(path):
    """The icon of icon_sample as shapes on a 256 x 256 canvas."""
    def px(t):
        return f"{t * 256:g}"
    edge = 0.045
    left, right, top, bottom = 0.125 + edge, 0.875 - edge, 0.25 + edge, 0.875 - edge
    hex_ = lambda c: "#%02x%02x%02x" % c
    darker = tuple(int(c * 0.8) for c in CARDBOARD)
    shapes = [
        f'<rect x="{px(0.125)}" y="{px(0.25)}" width="{px(0.75)}" height="{px(0.625)}" '
        f'fill="{hex_(EDGE)}"/>',
        f'<rect x="{px(left)}" y="{px(top)}" width="{px(right - left)}" '
        f'height="{px(bottom - top)}" fill="url(#karton)"/>',
        f'<rect x="{px(left)}" y="{px(0.42)}" width="{px(right - left)}" '
        f'height="{px(edge * 0.6)}" fill="{hex_(EDGE)}"/>',
        f'<rect x="{px(0.44)}" y="{px(top)}" width="{px(0.12)}" height="{px(bottom - top)}" '
        f'fill="{hex_(TAPE)}"/>',
    ]
    with open(path, "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
                'viewBox="0 0 256 256">\n'
                '  <defs>\n'
                f'    <linearGradient id="karton" x1="{px(0.125)}" y1="0" x2="{px(0.875)}" '
                'y2="0" gradientUnits="userSpaceOnUse">\n'
                f'      <stop offset="0" stop-color="{hex_(CARDBOARD)}"/>\n'
                f'      <stop offset="1" stop-color="{hex_(darker)}"/>\n'
                '    </linearGradient>\n'
                '  </defs>\n')
        for shape in shapes:
            f.write(f"  {shape}\n")
        f.write("</svg>\n")


out = sys.argv[1] if len(sys.argv) > 1 else "assets"
png(f"{out}/keret.png", 320, 240, picture)
os.makedirs(f"{out}/icons", exist_ok=True)
for size in ICON_SIZES:
    png(f"{out}/icons/zendor-{size}.png", size, size, icon(size), alpha=True)
icon_svg(f"{out}/icons/zendor.svg")
