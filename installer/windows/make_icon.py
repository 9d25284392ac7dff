#!/usr/bin/env python3
"""Writes the installer's icon: a small worksheet with a green title row and a red
arrow into it, at 16 x 16 and 32 x 32 pixels in 16 colours and 48 x 48 in 256."""
import struct
import sys

# The 16 standard colours (index: (r, g, b)).
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
       (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GREEN, GREY, SILVER, RED, WHITE = 0, 2, 8, 7, 9, 15


def picture(n):
    """Rows top to bottom of palette indexes, and the transparency mask (1 = clear)."""
    px = [[None] * n for _ in range(n)]
    m = max(1, n // 16)
    left, right, top, bottom = 1 * m, n - 2 * m, 1 * m, n - 1 * m
    cell = max(3, n // 5)
    for y in range(top, bottom):
        for x in range(left, right):
            border = x in (left, right - 1) or y in (top, bottom - 1)
            if border:
                px[y][x] = BLACK
            elif y < top + cell:
                px[y][x] = GREEN
            elif (x - left) % cell == 0 or (y - top) % cell == 0:
                px[y][x] = SILVER
            else:
                px[y][x] = WHITE
    # An arrow pointing down-left into the sheet.
    for i in range(n // 2):
        x, y = n - 1 - m - i, n // 4 + i
        for t in range(m + 1):
            if 0 <= x - t < n and 0 <= y < n:
                px[y][x - t] = RED
    tip_x, tip_y = n - 1 - m - (n // 2 - 1), n // 4 + n // 2 - 1
    for k in range(n // 4):
        for t in range(m + 1):
            for (x, y) in ((tip_x + k, tip_y + t), (tip_x + t, tip_y - k)):
                if 0 <= x < n and 0 <= y < n:
                    px[y][x] = RED
    mask = [[1 if v is None else 0 for v in row] for row in px]
    rows = [[BLACK if v is None else v for v in row] for row in px]
    return rows, mask


def image(n, bits):
    rows, mask = picture(n)
    colours = 16 if bits == 4 else 256
    palette = VGA + [(0, 0, 0)] * (colours - 16)
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, bits, 0, 0, 0, 0, 0, 0)
    pal = b''.join(struct.pack('BBBB', b, g, r, 0) for (r, g, b) in palette)
    xor = b''
    for row in reversed(rows):
        if bits == 4:
            data = bytes((row[i] << 4) | row[i + 1] for i in range(0, n, 2))
        else:
            data = bytes(row)
        xor += data + b'\0' * ((4 - len(data) % 4) % 4)
    andm = b''
    for row in reversed(mask):
        data = bytearray((n + 7) // 8)
        for x, v in enumerate(row):
            if v:
                data[x // 8] |= 0x80 >> (x % 8)
        andm += bytes(data) + b'\0' * ((4 - len(data) % 4) % 4)
    return header + pal + xor + andm, colours


def main(out):
    sizes = [(16, 4), (32, 4), (48, 8)]
    images = [image(n, bits) for n, bits in sizes]
    offset = 6 + 16 * len(images)
    head = struct.pack('<HHH', 0, 1, len(images))
    entries = b''
    for (n, bits), (data, colours) in zip(sizes, images):
        entries += struct.pack('<BBBBHHII', n, n, colours if colours < 256 else 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    with open(out, 'wb') as f:
        f.write(head + entries + b''.join(d for d, _ in images))


if __name__ == '__main__':
    main(sys.argv[1])
