#!/usr/bin/env python3
"""Draws MAPTUNE's pane pictures: arrow keys, the OK and cancel faces, the
arrow pad's frame and the background of a tower-list row, 4 bits a pixel,
run-length encoded (BI_RLE4) with the four colours white, light grey, dark
grey and black; and the unused 48 x 48 16-colour picture "DUMMY".

usage: make-art.py OUT_DIR   (writes NAME.bmp for each picture and manifest-art.tsv)
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rle  # noqa: E402

W, L, D, B = 0, 1, 2, 3   # white, light grey, dark grey, black
COLOURS = [(255, 255, 255), (192, 192, 192), (128, 128, 128), (0, 0, 0)]

# 5 x 7 capitals for the button faces.
GLYPHS = {
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'K': ['#...#', '#..#.', '#.#..', '##...', '#.#..', '#..#.', '#...#'],
    'C': ['.###.', '#...#', '#....', '#....', '#....', '#...#', '.###.'],
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'N': ['#...#', '##..#', '#.#.#', '#.#.#', '#..##', '#...#', '#...#'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
}


def blank(w, h, c=L):
    return [[c] * w for _ in range(h)]


def rect(img, x0, y0, x1, y1, c):
    for y in range(y0, y1):
        for x in range(x0, x1):
            img[y][x] = c


def raised(img, x0, y0, x1, y1):
    """A raised button edge: white top and left, black and dark grey bottom and right."""
    for x in range(x0, x1):
        img[y0][x] = W
        img[y1 - 1][x] = B
        img[y1 - 2][x] = D if x0 < x < x1 - 1 else img[y1 - 2][x]
    for y in range(y0, y1):
        img[y][x0] = W if y < y1 - 1 else B
        img[y][x1 - 1] = B
        if y0 < y < y1 - 1:
            img[y][x1 - 2] = D
    img[y1 - 1][x0] = B


def sunken(img, x0, y0, x1, y1, inside=W):
    rect(img, x0, y0, x1, y1, inside)
    for x in range(x0, x1):
        img[y0][x] = D
        img[y1 - 1][x] = W
    for y in range(y0, y1):
        img[y][x0] = D
        img[y][x1 - 1] = W
    for x in range(x0 + 1, x1 - 1):
        img[y0 + 1][x] = B
    for y in range(y0 + 1, y1 - 1):
        img[y][x0 + 1] = B


def triangle(img, cx, cy, size, direction):
    """A filled black arrow head pointing up, down, left or right, centred at (cx, cy)."""
    for k in range(size):
        half = k
        for d in range(-half, half + 1):
            if direction == 'up':
                x, y = cx + d, cy - size // 2 + k
            elif direction == 'down':
                x, y = cx + d, cy + size // 2 - k
            elif direction == 'left':
                x, y = cx - size // 2 + k, cy + d
            else:
                x, y = cx + size // 2 - k, cy + d
            img[y][x] = B


def text(img, s, cx, cy):
    width = len(s) * 6 - 1
    x0, y0 = cx - width // 2, cy - 3
    for i, ch in enumerate(s):
        for y, line in enumerate(GLYPHS[ch]):
            for x, p in enumerate(line):
                if p == '#':
                    img[y0 + y][x0 + i * 6 + x] = B


def arrow_key(w, h, direction):
    img = blank(w, h)
    raised(img, 0, 0, w, h)
    triangle(img, (w - 1) // 2, (h - 1) // 2, 8, direction)
    return img


def face(w, h, label):
    img = blank(w, h)
    raised(img, 0, 0, w, h)
    text(img, label, w // 2 - 1, h // 2 - 1)
    return img


def pad_frame():
    """The frame the four arrow keys sit in: a sunken square with a raised centre boss."""
    img = blank(101, 101)
    raised(img, 0, 0, 101, 101)
    sunken(img, 4, 4, 97, 97, L)
    # Grooves of the cross the keys lie in.
    rect(img, 34, 6, 67, 95, D)
    rect(img, 6, 34, 95, 67, D)
    rect(img, 35, 7, 66, 94, L)
    rect(img, 7, 35, 94, 66, L)
    raised(img, 40, 40, 61, 61)
    return img


def row_background():
    img = blank(93, 16)
    sunken(img, 0, 0, 93, 16, B)  # white names are written on it
    return img


def dummy():
    """48 x 48, 16 colours, uncompressed: colour bands."""
    rows = [[(x // 3) & 15 for x in range(48)] for _ in range(48)]
    colours = [((i & 1) * 255, (i >> 1 & 1) * 255, (i >> 2 & 1) * 255) if i < 8 else
               ((i & 1) * 128, (i >> 1 & 1) * 128, (i >> 2 & 1) * 128) for i in range(16)]
    data = rle.packed_pixels(rows, 4)
    head = rle.info_header(48, 48, 4, rle.BI_RGB, len(data)) + rle.color_table(colours)
    offset = 14 + len(head)
    return struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset) + head + data


PICTURES = [
    ('CLUP', lambda: arrow_key(32, 34, 'up')),
    ('CLDOWN', lambda: arrow_key(32, 33, 'down')),
    ('CLLEFT', lambda: arrow_key(34, 32, 'left')),
    ('CLRIGHT', lambda: arrow_key(33, 32, 'right')),
    ('MAPOK', lambda: face(101, 21, 'OK')),
    ('MAPCAN', lambda: face(101, 21, 'CANCEL')),
    ('MAPMOVE', pad_frame),
    ('MADO', row_background),
]


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    manifest = []
    for name, make in PICTURES:
        rows = make()
        with open(os.path.join(out_dir, name + '.bmp'), 'wb') as f:
            f.write(rle.rle_bitmap(rows, 4, COLOURS, colors_used=4))
        manifest.append('%s\t%d\t%d\t4\t%08x\n' % (name, len(rows[0]), len(rows),
                                                     rle.fnv1a(rle.packed_pixels(rows, 4))))
    with open(os.path.join(out_dir, 'DUMMY.bmp'), 'wb') as f:
        f.write(dummy())
    with open(os.path.join(out_dir, 'manifest-art.tsv'), 'w') as f:
        f.writelines(manifest)


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
