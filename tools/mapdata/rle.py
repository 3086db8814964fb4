"""Run-length encoding of 8-bit and 4-bit device-independent bitmaps
(BI_RLE8, BI_RLE4) and the bitmap files that carry them.

Rows are given top-down as sequences of colour indices; the encoded data is
bottom-up as the format wants. Trailing pixels of colour 0 are left to the
decoder's zero fill, each row but the last ends with an end-of-line code and
the data with an end-of-bitmap code. decode_rle() reads it back, so every
bitmap a generator writes is checked before it is written.
"""
import struct

BI_RGB, BI_RLE8, BI_RLE4 = 0, 1, 2


def _runs(row):
    """(value, length) runs of a row."""
    out = []
    i = 0
    while i < len(row):
        j = i
        while j < len(row) and row[j] == row[i]:
            j += 1
        out.append((row[i], j - i))
        i = j
    return out


def _encode_row(row, bits):
    # Trailing zeros are already there after the decoder's zero fill.
    end = len(row)
    while end and row[end - 1] == 0:
        end -= 1
    out = bytearray()
    literal = []

    def flush_literal():
        nonlocal out
        while literal:
            chunk = literal[:255]
            del literal[:255]
            if len(chunk) < 3:
                # Too short for an absolute run: encoded runs of one or two pixels.
                if bits == 8:
                    for v in chunk:
                        out += bytes((1, v))
                else:
                    packed = chunk[0] << 4 | (chunk[1] if len(chunk) > 1 else 0)
                    out += bytes((len(chunk), packed))
                continue
            out += bytes((0, len(chunk)))
            if bits == 8:
                data = bytes(chunk)
            else:
                padded = chunk + [0] * (len(chunk) & 1)
                data = bytes(padded[k] << 4 | padded[k + 1] for k in range(0, len(padded), 2))
            out += data
            if len(data) & 1:
                out.append(0)

    for value, length in _runs(row[:end]):
        if length >= 3:
            flush_literal()
            while length:
                n = min(length, 255)
                out += bytes((n, value if bits == 8 else value << 4 | value))
                length -= n
        else:
            literal.extend([value] * length)
    flush_literal()
    return out


def encode_rle(rows, bits):
    """Run-length data of a bitmap given as top-down rows (bits 8 or 4)."""
    assert bits in (4, 8)
    out = bytearray()
    bottom_up = list(reversed(rows))
    for n, row in enumerate(bottom_up):
        assert all(0 <= v < (1 << bits) for v in row)
        out += _encode_row(list(row), bits)
        out += b'\x00\x01' if n == len(bottom_up) - 1 else b'\x00\x00'
    if not bottom_up:
        out += b'\x00\x01'
    return bytes(out)


def decode_rle(data, width, height, bits):
    """Top-down rows of run-length data; raises on anything the encoder never writes."""
    stride = ((width + 3) & ~3) if bits == 8 else ((width * 4 + 31) & ~31) // 8
    limit = stride if bits == 8 else 2 * stride
    rows = [[0] * limit for _ in range(height)]
    row, x, pos = 0, 0, 0
    while True:
        first, second = data[pos], data[pos + 1]
        pos += 2
        if first:
            assert x + first <= limit and row < height
            for k in range(first):
                rows[row][x + k] = second if bits == 8 else (second >> 4 if k % 2 == 0 else second & 15)
            x += first
        elif second == 0:
            row, x = row + 1, 0
        elif second == 1:
            assert pos == len(data), 'data after the end of bitmap'
            break
        else:
            assert second >= 3, 'no deltas in our bitmaps'
            n = second if bits == 8 else (second + 1) // 2
            chunk = data[pos:pos + n]
            assert x + second <= limit and row < height
            for k in range(second):
                rows[row][x + k] = chunk[k] if bits == 8 else (chunk[k // 2] >> 4 if k % 2 == 0 else chunk[k // 2] & 15)
            x += second
            pos += n + (n & 1)
    return [r[:width] for r in reversed(rows)]


def info_header(width, height, bits, compression, image_size, colors_used=0):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, compression, image_size, 2835, 2835,
                       colors_used, 0)


def color_table(colors):
    return b''.join(struct.pack('BBBB', b, g, r, 0) for (r, g, b) in colors)


def rle_bitmap(rows, bits, colors, colors_used=0):
    """A run-length bitmap file (file header, info header, colour table, data), checked by decoding it."""
    height, width = len(rows), len(rows[0])
    data = encode_rle(rows, bits)
    assert decode_rle(data, width, height, bits) == [list(r) for r in rows], 'run-length round trip failed'
    table = color_table(colors)
    head = info_header(width, height, bits, BI_RLE8 if bits == 8 else BI_RLE4, len(data), colors_used) + table
    offset = 14 + len(head)
    return struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset) + head + data


def fnv1a(data):
    """32-bit FNV-1a hash, as the artwork checks compute it."""
    h = 0x811C9DC5
    for b in data:
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def packed_pixels(rows, bits):
    """Bottom-up rows padded to 4 bytes, as a decoder leaves them."""
    width = len(rows[0])
    stride = ((width + 3) & ~3) if bits == 8 else ((width * 4 + 31) & ~31) // 8
    out = bytearray()
    for row in reversed(rows):
        if bits == 8:
            line = bytes(row)
        else:
            r = list(row) + [0] * (len(row) & 1)
            line = bytes(r[k] << 4 | r[k + 1] for k in range(0, len(r), 2))
        out += line + bytes(stride - len(line))
    return bytes(out)
