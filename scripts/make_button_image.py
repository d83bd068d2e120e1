#!/usr/bin/env python3
"""Writes game/resource/textures/Button.png: the title's start button, a teal plate with a light
rim, made with the standard library only."""
from pathlib import Path

from pngfile import write_png

WIDTH, HEIGHT = 120, 30
FILL, RIM = (40, 96, 128), (242, 230, 201)
RIM_WIDTH = 2


def pixel(x, y):
    edge = min(x, y, WIDTH - 1 - x, HEIGHT - 1 - y)
    return bytes(RIM if edge < RIM_WIDTH else FILL)


target = Path(__file__).resolve().parent.parent / "game/resource/textures/Button.png"
write_png(target, WIDTH, HEIGHT, pixel)
