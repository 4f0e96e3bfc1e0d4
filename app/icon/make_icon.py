#!/usr/bin/env python3
"""Draws the window's icon: 32 x 32 pixels, 16 colours, a 4-bit indexed PNG, the same picture
as an SVG for desktops that show icons larger (a file name ending in .svg), and as a Windows icon
file with a 4-bit bitmap for the Win32 window's resources (a name ending in .ico).

A 4 x 4 sieve of the numbers 1 to 16 on a rounded dark-blue tile: the primes light up in gold.
Only the standard library is used, so the picture is reproducible anywhere:
    python3 app/icon/make_icon.py app/icon/primecheck.png
    python3 app/icon/make_icon.py app/icon/primecheck.svg
    python3 app/icon/make_icon.py win/primecheck.ico
"""
import struct
import sys
import zlib

SIZE = 32
PALETTE = [
    (0, 0, 0),        # 0 transparent
    (16, 32, 80),     # 1 tile outline
    (32, 64, 144),    # 2 tile
    (48, 88, 176),    # 3 tile highlight
    (72, 96, 136),    # 4 composite cell
    (96, 120, 160),   # 5 composite cell edge
    (232, 176, 24),   # 6 prime cell
    (255, 224, 96),   # 7 prime cell edge
    (255, 255, 255),  # 8 one (neither prime nor composite)
] + [(0, 0, 0)] * 7   # unused, keeps the palette at 16 entries

PRIMES = {2, 3, 5, 7, 11, 13}
CELL, GAP, MARGIN = 5, 2, 3  # 4 cells of 5 px with 2 px gaps: 26 px, 3 px on each side


def rounded_tile(x, y):
    """Index of the tile at (x, y): a square with corners cut to a radius of 4."""
    radius = 4
    cx = min(max(x, radius), SIZE - 1 - radius)
    cy = min(max(y, radius), SIZE - 1 - radius)
    distance = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if distance > radius + 0.3:
        return 0
    if distance > radius - 0.7 or x in (0, SIZE - 1) or y in (0, SIZE - 1):
        return 1
    return 3 if y < SIZE // 2 else 2


def cells():
    """The 4×4 cells of the numbers 1 … 16: (left, top, fill, edge), primes picked out."""
    for number in range(1, 17):
        row, column = divmod(number - 1, 4)
        left = MARGIN + column * (CELL + GAP)
        top = MARGIN + row * (CELL + GAP)
        if number in PRIMES:
            fill, edge = 6, 7
        elif number == 1:
            fill, edge = 8, 8
        else:
            fill, edge = 4, 5
        yield left, top, fill, edge


def draw():
    pixels = [[rounded_tile(x, y) for x in range(SIZE)] for y in range(SIZE)]
    for left, top, fill, edge in cells():
        for dy in range(CELL):
            for dx in range(CELL):
                on_edge = dy == 0 or dx == 0
                pixels[top + dy][left + dx] = edge if on_edge else fill
    return pixels


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0)  # 4-bit, indexed colour
    raw = b""
    for row in pixels:
        packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, SIZE, 2))
        raw += b"\x00" + packed
    palette = b"".join(bytes(colour) for colour in PALETTE)
    transparency = b"\x00"  # index 0 fully transparent, the rest opaque
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette) +
            chunk(b"tRNS", transparency) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def ico(pixels):
    """One 32 x 32 image of 16 colours: a bitmap upside down, then its mask (1: transparent)."""
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    rows = pixels[::-1]
    xor = b"".join(bytes((row[i] << 4) | row[i + 1] for i in range(0, SIZE, 2)) for row in rows)
    mask = b""
    for row in rows:
        bits = 0
        for value in row:
            bits = bits << 1 | (value == 0)
        mask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(xor) + len(mask), 0, 0,
                       16, 0)
    image = info + colours + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def svg():
    """The tile and cells of draw() as shapes on the same 32-unit grid, so they scale cleanly."""
    def colour(index):
        return "#%02x%02x%02x" % PALETTE[index]

    shapes = [
        '<rect x="0.5" y="0.5" width="31" height="31" rx="4" fill="%s" stroke="%s"/>'
        % (colour(2), colour(1)),
        '<path d="M1 16 V5 a4 4 0 0 1 4 -4 H27 a4 4 0 0 1 4 4 V16 Z" fill="%s"/>' % colour(3),
    ]
    for left, top, fill, edge in cells():
        shapes.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                      % (left, top, CELL, CELL, colour(edge)))
        shapes.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>'
                      % (left + 1, top + 1, CELL - 1, CELL - 1, colour(fill)))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" '
            'viewBox="0 0 %d %d">\n  %s\n</svg>\n' % (SIZE, SIZE, "\n  ".join(shapes)))


if __name__ == "__main__":
    if sys.argv[1].endswith(".svg"):
        with open(sys.argv[1], "w", encoding="ascii") as out:
            out.write(svg())
    else:
        picture = ico(draw()) if sys.argv[1].endswith(".ico") else png(draw())
        with open(sys.argv[1], "wb") as out:
            out.write(picture)
