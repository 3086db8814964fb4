#!/usr/bin/env python3
"""Writes MAPTUNE's place file TVPLACE.DIC from the municipal office list
(data/sources, code4fukui's localgovjp): every prefecture with its reading,
then every municipal and ward office with its name, reading and position in
map pixels, where the map marks it. Texts in Shift-JIS; the layout is in
data/README.md.

usage: make-places.py OUT_FILE
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mapgrid  # noqa: E402
import placenames  # noqa: E402

SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data', 'sources')
MAGIC = b'K7PL'
MAX_FIELD = 40   # bytes of one text; the reader refuses more


def text(s):
    b = s.encode('cp932')
    if not 1 <= len(b) <= MAX_FIELD:
        raise ValueError('text of %d bytes: %s' % (len(b), s))
    return bytes([len(b)]) + b


def place_file(prefectures, offices):
    out = bytearray(MAGIC + struct.pack('<HH', len(prefectures), len(offices)))
    for name, reading, short, short_reading in prefectures:
        out += text(name) + text(reading) + text(short) + text(short_reading)
    for pref, name, reading, lat, lon in offices:
        x, y = mapgrid.lonlat_to_px(lon, lat)
        # The pixel the map's office mark is centred on.
        out += struct.pack('<BHH', pref, int(x), int(y)) + text(name) + text(reading)
    return bytes(out)


def main(out_file):
    prefectures, offices = placenames.offices(os.path.join(SOURCES, 'localgovjp-utf8.csv'),
                                              os.path.join(SOURCES, 'prefjp-utf8.csv'))
    with open(out_file, 'wb') as f:
        f.write(place_file(prefectures, offices))


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
