#!/usr/bin/env python3
"""Draws the small pictures the pane tests use (art/): solid or two-row
bitmaps in each storage the program reads (RLE4, RLE8, uncompressed)."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools'))
import rle  # noqa: E402

FOUR = [(255, 255, 255), (192, 192, 192), (128, 128, 128), (0, 0, 0)]
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'art')


def write(name, data):
    with open(os.path.join(out, name + '.bmp'), 'wb') as f:
        f.write(data)


# Face black, on dark grey (RLE4, 6 x 5); disabled red (RLE8, 7 x 4).
write('TFACE', rle.rle_bitmap([[3] * 6] * 5, 4, FOUR, colors_used=4))
write('TON', rle.rle_bitmap([[2] * 6] * 5, 4, FOUR, colors_used=4))
write('TDIS', rle.rle_bitmap([[1] * 7] * 4, 8, [(0, 0, 0), (255, 0, 0)], colors_used=2))
# Uncompressed 4 bits, 3 x 2: top row red, bottom row green.
rows = [[1, 1, 1], [2, 2, 2]]
data = rle.packed_pixels(rows, 4)
head = rle.info_header(3, 2, 4, rle.BI_RGB, len(data), 3) + rle.color_table([(0, 0, 0), (255, 0, 0), (0, 255, 0)])
write('TPLAIN', struct.pack('<2sIHHI', b'BM', 14 + len(head) + len(data), 0, 0, 14 + len(head)) + head + data)
