#!/usr/bin/env python3
"""Draws the slider skins of the legacy proxy style into ../resources/OldStyle/skin/.

The handle is a shaded knob, the groove a blue part left of the handle, a grey part right of it
and two rounded ends. Pixels are computed here and written by a small PNG encoder; the outputs
are committed, so the build needs no Python.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "OldStyle", "skin")


def png(path, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, path), "wb") as f:
        f.write(data)


def knob(x, y):
    # A disc of radius 9 around (9.5, 9.5), lit from the top left, with a soft edge.
    d = math.hypot(x + 0.5 - 10, y + 0.5 - 10)
    alpha = max(0.0, min(1.0, 9.5 - d))
    light = 235 - int(60 * (x + y) / 38)
    edge = d > 8.2
    c = (110, 110, 110) if edge else (light, light, light)
    return (*c, int(255 * alpha))


def band(colour):
    top, bottom = colour
    def pixel(x, y):
        t = y / 5
        return tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
    return pixel


def end(colour, left):
    base = band(colour)
    def pixel(x, y):
        cx = 2.5 if left else 0.5
        dy = abs(y + 0.5 - 3)
        dx = abs(x + 0.5 - cx)
        inside = dx * dx / 6.25 + dy * dy / 9 <= 1.0 or (x >= 2 if left else x <= 0)
        r, g, b, _ = base(x, y)
        return (r, g, b, 255 if inside else 0)
    return pixel


BLUE = ((90, 160, 230), (40, 110, 190))
GREY = ((200, 200, 200), (150, 150, 150))

png("slider_brush.png", 20, 20, knob)
png("slider_blue_brush.png", 4, 6, band(BLUE))
png("slider_grey_brush.png", 4, 6, band(GREY))
png("slider_left_brush.png", 3, 6, end(BLUE, True))
png("slider_right_brush.png", 3, 6, end(GREY, False))
