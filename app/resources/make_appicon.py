#!/usr/bin/env python3
"""Draws the program's window icon at every size it ships: a rounded square in a blue-to-teal
gradient with a white H whose right stem is smooth and whose left stem is speckled, for noise
taken away. Writes appicon/Hushwright_<n>x<n>.png; run it again after changing the drawing."""
import os
import struct
import zlib

SIZES = [16, 24, 32, 48, 64, 96, 128, 256, 512]
SAMPLES = 4  # per axis, for the anti-aliasing


def inside_rounded(x, y, r):
    # Unit square with corners of radius r.
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def speckle(x, y):
    # A fixed pattern of holes in the left stem.
    i, j = int(x * 40), int(y * 40)
    return ((i * 7919 + j * 104729) % 11) < 3


def glyph(x, y):
    left = 0.26 <= x <= 0.40 and 0.22 <= y <= 0.78
    right = 0.60 <= x <= 0.74 and 0.22 <= y <= 0.78
    bar = 0.40 <= x <= 0.60 and 0.44 <= y <= 0.56
    if left:
        return not speckle(x, y)
    return right or bar


def pixel(x, y):
    if not inside_rounded(x, y, 0.2):
        return (0, 0, 0, 0)
    if glyph(x, y):
        return (255, 255, 255, 255)
    t = (x + y) / 2
    return (int(20 + 10 * t), int(60 + 120 * t), int(160 + 40 * t), 255)


def render(n):
    rows = []
    for py in range(n):
        row = bytearray([0])
        for px in range(n):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = pixel((px + (sx + 0.5) / SAMPLES) / n, (py + (sy + 0.5) / SAMPLES) / n)
                    a = c[3]
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            a = acc[3]
            if a == 0:
                row += bytes(4)
            else:
                row += bytes([acc[0] // a, acc[1] // a, acc[2] // a, a // (SAMPLES * SAMPLES)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(n, data):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "appicon")
    os.makedirs(folder, exist_ok=True)
    for n in SIZES:
        with open(os.path.join(folder, "Hushwright_%dx%d.png" % (n, n)), "wb") as f:
            f.write(png(n, render(n)))


if __name__ == "__main__":
    main()
