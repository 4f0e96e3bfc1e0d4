#!/usr/bin/env python3
"""Turns a picture of an X screen taken by xwd (24 bits in pixels of 3 or 4 bytes, ZPixmap) into a PNG,
with the standard library only, optionally cut to a rectangle given as x,y,width,height:
    xwd -root -silent | python3 xwd_to_png.py out.png [x,y,width,height]"""
import struct
import sys
import zlib


def main():
    data = sys.stdin.buffer.read()
    (header_size, _version, pixmap_format, depth, width, height, _x_offset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
     blue_mask, _bits_per_rgb, _colormap_entries, colours) = struct.unpack(">20I", data[:80])
    # Pixels of 3 or 4 bytes; a line may hold more bytes than its pixels (Xvfb's 3-byte pixels
    # come in lines of 4 bytes a pixel).
    size = bits_per_pixel // 8
    if pixmap_format != 2 or depth != 24 or size not in (3, 4):
        sys.exit("xwd_to_png: only 24-bit pictures in pixels of 3 or 4 bytes")
    pixels = data[header_size + 12 * colours:]
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    left, top = 0, 0
    if len(sys.argv) > 2:
        left, top, width, height = (int(v) for v in sys.argv[2].split(","))
    rows = bytearray()
    for y in range(top, top + height):
        rows.append(0)
        start = y * bytes_per_line + size * left
        line = pixels[start:start + size * width]
        for x in range(0, len(line), size):
            value = int.from_bytes(line[x:x + size], "little" if order == "<" else "big")
            rows += bytes((value >> s) & 0xFF for s in shifts)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body)))

    with open(sys.argv[1], "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" +
                  chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
