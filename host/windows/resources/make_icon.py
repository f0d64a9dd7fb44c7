#!/usr/bin/env python3
"""Draws the program icon (a white Z on an indigo rounded square) at 256, 48,
32 and 16 pixels and writes them as one .ico with PNG images."""
import struct
import sys
import zlib


def pixel(x, y, n):
    # Coverage by 4x4 supersampling of the rounded square and the Z stroke.
    inside = stroke = 0
    r = n * 0.22
    w = max(n * 0.14, 1.6)
    for sy in range(4):
        for sx in range(4):
            px = x + (sx + 0.5) / 4
            py = y + (sy + 0.5) / 4
            cx = min(max(px, r), n - r)
            cy = min(max(py, r), n - r)
            if (px - cx) ** 2 + (py - cy) ** 2 > r * r:
                continue
            inside += 1
            m0, m1 = n * 0.26, n * 0.74
            top = m0 <= px <= m1 and m0 <= py <= m0 + w
            bottom = m0 <= px <= m1 and m1 - w <= py <= m1
            # The diagonal from the top right to the bottom left.
            if m0 <= py <= m1:
                t = (py - m0) / (m1 - m0)
                dx = m1 - t * (m1 - m0)
                diagonal = abs(px - dx) <= w * 0.75
            else:
                diagonal = False
            if top or bottom or diagonal:
                stroke += 1
    a = inside / 16
    s = stroke / max(inside, 1)
    base = (63, 81, 181)
    rgb = tuple(int(round(c * (1 - s) + 255 * s)) for c in base)
    return rgb + (int(round(a * 255)),)


def png(n):
    rows = b""
    for y in range(n):
        rows += b"\x00" + b"".join(bytes(pixel(x, y, n)) for x in range(n))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main(path):
    sizes = [256, 48, 32, 16]
    images = [png(n) for n in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", n % 256, n % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "app_icon.ico")
