#!/usr/bin/env python3
"""Turns a picture of an X screen taken by xwd (24 bits in 32-bit pixels, ZPixmap) into a PNG,
with the standard library only:  xwd -root -silent | python3 xwd_to_png.py out.png"""
import struct
import sys
import zlib


def main():
    data = sys.stdin.buffer.read()
    (header_size, _version, pixmap_format, depth, width, height, _x_offset, byte_order,
     _unit, _bit_order, _pad, _bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask,
     blue_mask, _bits_per_rgb, _colormap_entries, colours) = struct.unpack(">20I", data[:80])
    # Xvfb says 24 bits per pixel for pixels that take 4 bytes each.
    if pixmap_format != 2 or depth != 24 or bytes_per_line < 4 * width:
        sys.exit("xwd_to_png: only 24-bit pictures in 32-bit pixels")
    pixels = data[header_size + 12 * colours:]
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        line = pixels[y * bytes_per_line:y * bytes_per_line + 4 * width]
        for (value,) in struct.iter_unpack(order + "I", line):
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
