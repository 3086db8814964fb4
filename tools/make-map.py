#!/usr/bin/env python3
"""Draws the map of Japan that MAPTUNE shows: the tile file TVMAP.JPN (32 x 32
tiles of 160 x 120 pixels, 8 bits a pixel) and the overview bitmap JMAP
(480 x 360, run-length encoded), from Natural Earth's 1:10m country outlines
(the world-atlas package), with the transmitting sites of data/towers.tsv
marked.

usage: make-map.py ATLAS_DIR OUT_DIR
  writes OUT_DIR/TVMAP.JPN and OUT_DIR/art/JMAP.bmp, and the JMAP line of
  OUT_DIR/art/manifest.tsv (the other lines belong to make-art.py).
"""
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mapgrid  # noqa: E402
import rle  # noqa: E402

JAPAN = '392'

# The twenty colours of the system palette at both ends, so that the sea is
# the system's own dark blue on a 256-colour display; the map's colours in
# between, then a colour cube and greys to fill the table.
SYSTEM_LOW = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
              (192, 192, 192), (192, 220, 192), (166, 202, 240)]
SYSTEM_HIGH = [(255, 251, 240), (160, 160, 164), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
               (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
SEA = 4
LAND, COAST, FOREIGN, FOREIGN_COAST, CITY, CITY_EDGE = range(10, 16)
MAP_COLOURS = [(104, 164, 80), (36, 92, 36), (196, 188, 156), (136, 124, 96), (255, 224, 0), (40, 24, 0)]


def palette():
    colours = SYSTEM_LOW + MAP_COLOURS
    for r in range(6):
        for g in range(6):
            for b in range(6):
                colours.append((r * 51, g * 51, b * 51))
    grey = 8
    while len(colours) < 246:
        colours.append((grey, grey, grey))
        grey += 16
    colours += SYSTEM_HIGH
    assert len(colours) == 256 and colours[SEA] == (0, 0, 128)
    return colours


def load_countries(atlas_dir):
    """{country id: [polygon, ...]}, a polygon a list of rings of (lon, lat)."""
    with open(os.path.join(atlas_dir, 'countries-10m.json')) as f:
        topo = json.load(f)
    (sx, sy), (tx, ty) = topo['transform']['scale'], topo['transform']['translate']
    arcs = []
    for arc in topo['arcs']:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * sx + tx, y * sy + ty))
        arcs.append(points)

    def ring(indices):
        points = []
        for i in indices:
            a = arcs[i] if i >= 0 else arcs[~i][::-1]
            points.extend(a if not points else a[1:])
        return points

    countries = {}
    for geometry in topo['objects']['countries']['geometries']:
        if geometry['type'] == 'Polygon':
            polygons = [geometry['arcs']]
        elif geometry['type'] == 'MultiPolygon':
            polygons = geometry['arcs']
        else:
            continue
        key = geometry.get('id') or geometry.get('properties', {}).get('name', '')
        countries.setdefault(key, []).extend([ring(r) for r in p] for p in polygons)
    return countries


class Canvas:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.pixels = bytearray([fill]) * (width * height)

    def fill_rings(self, rings, colour):
        """Even-odd scanline fill of rings given in canvas pixels; pixel centres decide."""
        starts = {}
        for points in rings:
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if y0 == y1:
                    continue
                if y0 > y1:
                    x0, y0, x1, y1 = x1, y1, x0, y0
                first = max(0, math.ceil(y0 - 0.5))
                last = min(self.height, math.ceil(y1 - 0.5))
                if first < last:
                    starts.setdefault(first, []).append((last, x0, y0, (x1 - x0) / (y1 - y0)))
        active = []
        for row in range(self.height):
            active = [e for e in active if e[0] > row] + starts.get(row, [])
            if not active:
                continue
            yc = row + 0.5
            xs = sorted(x0 + (yc - y0) * slope for _, x0, y0, slope in active)
            base = row * self.width
            for a, b in zip(xs[0::2], xs[1::2]):
                left = max(0, math.ceil(a - 0.5))
                right = min(self.width, math.ceil(b - 0.5))
                if left < right:
                    self.pixels[base + left:base + right] = bytes([colour]) * (right - left)

    def outline_rings(self, rings, colour, over):
        """Draws the ring edges, changing only pixels of the colours in `over`."""
        for points in rings:
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
                for k in range(steps + 1):
                    x = int(x0 + (x1 - x0) * k / steps)
                    y = int(y0 + (y1 - y0) * k / steps)
                    if 0 <= x < self.width and 0 <= y < self.height:
                        i = y * self.width + x
                        if self.pixels[i] in over:
                            self.pixels[i] = colour

    def square(self, cx, cy, half, colour):
        for y in range(cy - half, cy + half + 1):
            if 0 <= y < self.height:
                for x in range(cx - half, cx + half + 1):
                    if 0 <= x < self.width:
                        self.pixels[y * self.width + x] = colour


def read_sites(path):
    """(name, latitude, longitude) of every transmitting site of the tower table."""
    sites = []
    with open(path, encoding='utf-8') as f:
        for line in f:
            if line.strip() and not line.startswith('#'):
                name, _prefecture, lat, lon = line.rstrip('\n').split('\t')[:4]
                sites.append((name, float(lat), float(lon)))
    return sites


def draw(countries, sites, scale, city_half):
    """The map at `scale` canvas pixels per map pixel."""
    width, height = round(mapgrid.MAP_W * scale), round(mapgrid.MAP_H * scale)
    canvas = Canvas(width, height, SEA)
    for key in sorted(countries):
        rings = []
        for polygon in countries[key]:
            for points in polygon:
                projected = [tuple(c * scale for c in mapgrid.lonlat_to_px(lon, lat)) for lon, lat in points]
                xs = [p[0] for p in projected]
                ys = [p[1] for p in projected]
                if max(xs) < 0 or min(xs) >= width or max(ys) < 0 or min(ys) >= height:
                    continue
                rings.append(projected)
        if not rings:
            continue
        japan = key == JAPAN
        canvas.fill_rings(rings, LAND if japan else FOREIGN)
        canvas.outline_rings(rings, COAST if japan else FOREIGN_COAST, {LAND, SEA} if japan else {FOREIGN, SEA})
    # Every outline before any mark, so that a neighbour's outline never covers a site's own mark.
    centres = [(int(x * scale), int(y * scale)) for x, y in (mapgrid.lonlat_to_px(lon, lat) for _, lat, lon in sites)]
    for cx, cy in centres:
        canvas.square(cx, cy, city_half + 1, CITY_EDGE)
    for cx, cy in centres:
        canvas.square(cx, cy, city_half, CITY)
    return canvas


def tile_file(canvas, colours):
    """TVMAP.JPN: tile table, colour header, the tiles that hold any land."""
    table = [0] * (mapgrid.GRID * mapgrid.GRID)
    tiles = bytearray()
    offset = 4096 + 40 + 1024
    w, h = mapgrid.TILE_W, mapgrid.TILE_H
    for row in range(mapgrid.GRID):
        for col in range(mapgrid.GRID):
            lines = [bytes(canvas.pixels[(row * h + y) * canvas.width + col * w:
                                         (row * h + y) * canvas.width + col * w + w]) for y in range(h)]
            if all(line.count(SEA) == w for line in lines):
                continue
            table[row * mapgrid.GRID + col] = offset + len(tiles)
            for line in reversed(lines):  # bottom-up
                tiles += line
    header = rle.info_header(w, h, 8, rle.BI_RGB, 0, 0) + rle.color_table(colours)
    return struct.pack('<1024I', *table) + header + bytes(tiles)


def main(atlas_dir, out_dir):
    here = os.path.dirname(os.path.abspath(__file__))
    countries = load_countries(atlas_dir)
    sites = read_sites(os.path.join(here, '..', 'data', 'towers.tsv'))
    colours = palette()
    os.makedirs(os.path.join(out_dir, 'art'), exist_ok=True)

    tiles = draw(countries, sites, 1.0, 2)
    with open(os.path.join(out_dir, 'TVMAP.JPN'), 'wb') as f:
        f.write(tile_file(tiles, colours))

    overview = draw(countries, sites, 480 / mapgrid.MAP_W, 0)
    rows = [list(overview.pixels[y * overview.width:(y + 1) * overview.width]) for y in range(overview.height)]
    with open(os.path.join(out_dir, 'art', 'JMAP.bmp'), 'wb') as f:
        f.write(rle.rle_bitmap(rows, 8, colours))
    with open(os.path.join(out_dir, 'art', 'manifest-map.tsv'), 'w') as f:
        f.write('JMAP\t%d\t%d\t8\t%08x\n' % (overview.width, overview.height,
                                              rle.fnv1a(rle.packed_pixels(rows, 8))))


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
