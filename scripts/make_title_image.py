#!/usr/bin/env python3
"""Writes game/resource/textures/Title.png: the title scene's backdrop, a dusk gradient with a
ring, made with the standard library only."""
import math
from pathlib import Path

from pngfile import write_png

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


target = Path(__file__).resolve().parent.parent / "game/resource/textures/Title.png"
write_png(target, WIDTH, HEIGHT, pixel)
