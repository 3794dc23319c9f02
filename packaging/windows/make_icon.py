#!/usr/bin/env python3
"""Draws Tamrel's icon, a light shield with a keyhole on the brand's slate square, into a .ico
with the images the program's icon group carries: 256x256 at 32 bits, and 48, 32 and 16 pixels
at 4, 8 and 32 bits. Usage: make_icon.py OUTPUT.ico"""

import struct
import sys

SLATE = (0x3D, 0x42, 0x58)  # the shell theme's seed colour
LIGHT = (0x9E, 0xD8, 0xEC)
SAMPLES = 4  # per axis, for the edges' coverage


def square(x, y):
    """Inside the rounded square (corner radius 0.2, margin 0.03)."""
    r, m = 0.2, 0.03
    cx = min(max(x, m + r), 1 - m - r)
    cy = min(max(y, m + r), 1 - m - r)
    return m <= x <= 1 - m and m <= y <= 1 - m and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def shield(x, y):
    half = 0.27
    if 0.19 <= y <= 0.52:
        return abs(x - 0.5) <= half
    if 0.52 < y <= 0.86:
        t = (y - 0.52) / 0.34
        return abs(x - 0.5) <= half * (1 - t * t) ** 0.5
    return False


def keyhole(x, y):
    return (x - 0.5) ** 2 + (y - 0.44) ** 2 <= 0.075 ** 2 or (
        abs(x - 0.5) <= 0.032 and 0.44 <= y <= 0.66)


def sample(size, px, py):
    """Coverage of the square and of the light shield in one pixel (rows from the top)."""
    inside = light = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / size
            y = (py + (sy + 0.5) / SAMPLES) / size
            if square(x, y):
                inside += 1
                if shield(x, y) and not keyhole(x, y):
                    light += 1
    total = SAMPLES * SAMPLES
    return inside / total, (light / inside if inside else 0.0)


def colour(mix):
    return tuple(round(a + (b - a) * mix) for a, b in zip(SLATE, LIGHT))


def image(size, bits):
    """One DIB as an icon stores it: header, palette, colour rows, then the 1-bit mask."""
    pixels = [[sample(size, x, y) for x in range(size)] for y in range(size)]
    levels = {4: 4, 8: 64}.get(bits)
    palette = [colour(i / (levels - 1)) for i in range(levels)] if levels else []
    palette_entries = {4: 16, 8: 256}.get(bits, 0)
    stride = (size * bits + 31) // 32 * 4
    mask_stride = (size + 31) // 32 * 4
    rows = b""
    mask = b""
    for y in reversed(range(size)):  # bottom-up
        row = bytearray()
        mask_row = bytearray(mask_stride)
        nibble = None
        for x in range(size):
            alpha, mix = pixels[y][x]
            if alpha < 0.5:
                mask_row[x // 8] |= 0x80 >> (x % 8)
            if bits == 32:
                r, g, b = colour(mix)
                row += bytes((b, g, r, round(alpha * 255)))
                continue
            index = round(mix * (levels - 1)) if alpha >= 0.5 else 0
            if bits == 8:
                row.append(index)
            elif nibble is None:
                nibble = index
            else:
                row.append(nibble << 4 | index)
                nibble = None
        if nibble is not None:
            row.append(nibble << 4)
        rows += bytes(row) + bytes(stride - len(row))
        mask += bytes(mask_row)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, len(rows) + len(mask),
                         0, 0, palette_entries if bits != 32 else 0, 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    table += bytes(4 * (palette_entries - len(palette)))
    return header + table + rows + mask


def main():
    formats = [(256, 32)] + [(size, bits) for size in (48, 32, 16) for bits in (4, 8, 32)]
    images = [image(size, bits) for size, bits in formats]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, bits), data in zip(formats, images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 16 if bits == 4 else 0, 0,
                                 1, bits, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + b"".join(images))


if __name__ == "__main__":
    main()
