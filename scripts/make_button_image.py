#!/usr/bin/env python3
"""Writes game/resource/textures/Button.png: the title's start button, a teal plate with a light
rim, made with the standard library only."""
import struct
import zlib
from pathlib import Path

WIDTH, HEIGHT = 120, 30
FILL, RIM = (40, 96, 128), (242, 230, 201)
RIM_WIDTH = 2


def pixel(x, y):
    edge = min(x, y, WIDTH - 1 - x, HEIGHT - 1 - y)
    return bytes(RIM if edge < RIM_WIDTH else FILL)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


rows = b"".join(b"\0" + b"".join(pixel(x, y) for x in range(WIDTH)) for y in range(HEIGHT))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
       + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
target = Path(__file__).resolve().parent.parent / "game/resource/textures/Button.png"
target.write_bytes(png)
