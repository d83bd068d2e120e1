#!/usr/bin/env python3
"""Writes the shipped game's spinner: an 8-frame sprite sheet and its animation file.

Run from the repository root: python3 scripts/spinnersheet.py
"""
import json
import math
import struct
import zlib

FRAME = 32
FRAMES = 8
FPS = 12.0


def pixel(frame, x, y):
    """RGBA of one pixel: a grey ring with an orange dot that moves round it frame by frame."""
    cx = cy = (FRAME - 1) / 2
    distance = math.hypot(x - cx, y - cy)
    angle = 2 * math.pi * frame / FRAMES
    dot_x = cx + 11 * math.cos(angle)
    dot_y = cy - 11 * math.sin(angle)
    if math.hypot(x - dot_x, y - dot_y) <= 4:
        return (255, 140, 0, 255)
    if 10 <= distance <= 12:
        return (200, 200, 210, 255)
    return (0, 0, 0, 0)


def write_png(path, width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                   chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    width = FRAME * FRAMES
    rows = []
    for y in range(FRAME):
        row = []
        for x in range(width):
            row.extend(pixel(x // FRAME, x % FRAME, y))
        rows.append(row)
    write_png("game/resource/textures/spinner.png", width, FRAME, rows)

    # The form the engine writes back at shutdown, so a run leaves the file as it is.
    frames = [{"h": float(FRAME), "u": float(FRAME * i), "v": 0.0, "w": float(FRAME)}
              for i in range(FRAMES)]
    data = {"Atlas": "", "Data Name": "spinner.anim", "Texture": "spinner",
            "Sequences": {"Spin": {"FPS": FPS, "Frames": frames}}}
    with open("game/resource/animation/spinner.anim", "w") as file:
        file.write(json.dumps(data, indent=2, sort_keys=True) + "\n")


if __name__ == "__main__":
    main()
