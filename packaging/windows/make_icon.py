#!/usr/bin/env python3
"""Builds Tamrel's .ico from the brand mark, with the images the program's icon group carries:
256x256 at 32 bits, and 48, 32 and 16 pixels at 4, 8 and 32 bits.

The brand mark is drawn by the shell theme (Qt), which a cross build cannot run, so its renders
at 16, 32, 48 and 256 pixels are kept beside this script in brand-mark/ (the Linux build checks
that they still match the mark). The 4- and 8-bit images take palettes cut from the picture
itself. Plain Python, no image library: the build's interpreter may have none.

Usage: make_icon.py BRAND_MARK_FOLDER OUTPUT.ico"""

import struct
import sys
import zlib
from pathlib import Path


def read_png(path):
    """An 8-bit RGBA, non-interlaced PNG (what Qt writes for an ARGB image) as rows of
    (r, g, b, a) tuples."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type != 6 or interlace != 0:
        raise ValueError(f"{path}: want 8-bit RGBA without interlacing")
    raw = zlib.decompress(idat)
    stride, rows, previous = width * 4, [], bytearray(width * 4)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xFF
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return rows


def palette_of(colours, count):
    """Median cut: split the box with the widest channel at its median until there are count
    boxes; each box's mean is one entry."""
    boxes = [list(colours)]
    while len(boxes) < count:
        widest, channel, spread = None, 0, -1
        for box in boxes:
            if len(box) < 2:
                continue
            for c in range(3):
                values = [colour[c] for colour in box]
                if max(values) - min(values) > spread:
                    widest, channel, spread = box, c, max(values) - min(values)
        if widest is None or spread == 0:
            break
        widest.sort(key=lambda colour: colour[channel])
        half = len(widest) // 2
        boxes.remove(widest)
        boxes += [widest[:half], widest[half:]]
    return [tuple(round(sum(c[i] for c in box) / len(box)) for i in range(3)) for box in boxes]


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][c] - colour[c]) ** 2 for c in range(3)))


def image(pixels, bits):
    """One DIB as an icon stores it: header, palette, colour rows, then the 1-bit mask. The
    4- and 8-bit images show what is more than half covered, in its own colour."""
    size = len(pixels)
    shown = [(r, g, b) for row in pixels for r, g, b, a in row if a >= 128]
    palette = palette_of(shown, 16 if bits == 4 else 256) if bits != 32 else []
    lookup = {colour: nearest(palette, colour) for colour in set(shown)} if palette else {}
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
            r, g, b, alpha = pixels[y][x]
            if alpha < 128:
                mask_row[x // 8] |= 0x80 >> (x % 8)
            if bits == 32:
                row += bytes((b, g, r, alpha))
                continue
            index = lookup[(r, g, b)] if alpha >= 128 else 0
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
    if len(sys.argv) != 3:
        sys.exit("usage: make_icon.py BRAND_MARK_FOLDER OUTPUT.ico")
    folder = Path(sys.argv[1])
    renders = {size: read_png(folder / f"{size}.png") for size in (256, 48, 32, 16)}
    for size, pixels in renders.items():
        if len(pixels) != size or len(pixels[0]) != size:
            sys.exit(f"{folder / f'{size}.png'} is not {size}x{size}")
    formats = [(256, 32)] + [(size, bits) for size in (48, 32, 16) for bits in (4, 8, 32)]
    images = [image(renders[size], bits) for size, bits in formats]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for (size, bits), data in zip(formats, images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 16 if bits == 4 else 0, 0,
                                 1, bits, len(data), offset)
        offset += len(data)
    with open(sys.argv[2], "wb") as out:
        out.write(directory + b"".join(images))


if __name__ == "__main__":
    main()
