# Draws the shipped game's logo: a "V" chevron over a dark blue gradient, 320 x 180 RGBA.
import struct, sys, zlib

W, H = 320, 180

def inside_v(x, y):
    # Two slanted bars meeting at the bottom centre; y grows downwards here.
    cx, top, bottom, half, thick = 160.0, 40.0, 140.0, 60.0, 18.0
    if y < top or y > bottom:
        return False
    t = (y - top) / (bottom - top)
    left = cx - half * (1 - t)
    right = cx + half * (1 - t)
    return abs(x - left) < thick / 2 or abs(x - right) < thick / 2

rows = []
for y in range(H):
    row = bytearray([0])
    for x in range(W):
        if inside_v(x + 0.5, y + 0.5):
            r, g, b = 255, 196, 64
        else:
            k = y / H
            r, g, b = int(20 + 20 * k), int(30 + 40 * k), int(70 + 80 * k)
        row += bytes([r, g, b, 255])
    rows.append(bytes(row))

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
