#!/usr/bin/env python3
"""Draws the picture-in-picture inset's television frame and its jump-into button as PNG files.

Usage: tools/pip/make-tv-frame.py assets/Prefabs/Pip
The frame is 300x170 with a transparent screen of 272x136 at (14, 14) from the top-left; the same numbers are in
PipView.json.
"""
import math
import struct
import sys
import zlib


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        f.write(chunk(b"IEND", b""))


def rounded_inside(x, y, x0, y0, x1, y1, r):
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


W, H = 300, 170
SX, SY, SW, SH = 14, 14, 272, 136


def frame(x, y):
    px, py = x + 0.5, y + 0.5
    if not rounded_inside(px, py, 0, 0, W, H, 18):
        return (0, 0, 0, 0)
    if rounded_inside(px, py, SX, SY, SX + SW, SY + SH, 8):
        return (0, 0, 0, 0)  # the screen: the picture shows through
    # A warm plastic bezel, lit from above, with a darker lip around the screen.
    shade = 1.0 - 0.35 * (py / H)
    base = (92 * shade, 64 * shade, 44 * shade)
    if rounded_inside(px, py, SX - 4, SY - 4, SX + SW + 4, SY + SH + 4, 11):
        base = (30, 24, 20)
    if not rounded_inside(px, py, 2, 2, W - 2, H - 2, 16):
        base = (48, 34, 24)
    # Two knobs under the right corner of the screen.
    for kx in (W - 40, W - 22):
        if (px - kx) ** 2 + (py - (H - 7)) ** 2 <= 16:
            base = (210, 190, 150)
    return (*base, 255)


def jump(x, y):
    s = 48
    px, py = x + 0.5 - s / 2, y + 0.5 - s / 2
    d = math.hypot(px, py)
    if d > 23:
        return (0, 0, 0, 0)
    if d > 21:
        return (255, 255, 255, 255)
    # A white arrow pointing up-right, out of the inset and onto the map.
    on_shaft = abs(px + py) < 3.2 and -9 < px < 7
    on_head = px > -1 and py < 1 and (px - py) > 10 and px < 10 and py > -10
    if on_shaft or on_head:
        return (255, 255, 255, 255)
    return (46, 132, 214, 255)


out = sys.argv[1] if len(sys.argv) > 1 else "assets/Prefabs/Pip"
png(f"{out}/TvFrame.png", W, H, frame)
png(f"{out}/JumpInto.png", 48, 48, jump)
