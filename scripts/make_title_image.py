#!/usr/bin/env python3
"""Writes game/resource/textures/Title.png: the title scene's backdrop, a dusk gradient with a
ring, made with the standard library only."""
import math
import struct
import zlib
from pathlib import Path

WIDTH, HEIGHT = 640, 360
TOP, BOTTOM = (16, 36, 58), (58, 109, 140)
RING = (242, 230, 201)


def pixel(x, y):
    t = y / (HEIGHT - 1)
    colour = [round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM)]
    distance = math.hypot(x - WIDTH / 2, y - HEIGHT / 2)
    # A soft-edged ring in the middle.
    cover = max(0.0, 1.0 - abs(distance - 90) / 12)
    return bytes(round(c + (r - c) * cover) for c, r in zip(colour, RING))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


rows = b"".join(b"\0" + b"".join(pixel(x, y) for x in range(WIDTH)) for y in range(HEIGHT))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
target = Path(__file__).resolve().parent.parent / "game/resource/textures/Title.png"
target.write_bytes(png)
