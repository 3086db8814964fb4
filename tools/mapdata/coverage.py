#!/usr/bin/env python3
"""How many of Japan's municipal offices have a tower of the shipped dictionaries nearby.

  coverage.py [--dicts DIR] [--offices CSV] [--farthest N]
      prints, per prefecture and overall, the offices with a tower within
      10, 20 and 30 km, and the N offices farthest from any tower (default 20)
  coverage.py --check [--dicts DIR] [--offices CSV]
      exit 1 when fewer offices than FLOOR lie within any of those distances
  coverage.py --picture NPM_DIR PNG [--dicts DIR] [--offices CSV]
      draws the map of Japan with every office coloured by the distance to its
      nearest tower (run by Debian's python3, as the map generator is, whose
      land and borders it draws; map-data.sh makes data/coverage.png so)

The towers come from the dictionaries themselves (VMAP2CH.DIC and UMAP2CH.DIC
of data/), their positions turned back into latitude and longitude through the
map projection, so the figures are those of what ships, not of the table the
dictionaries are made from. The offices are the rows of
data/sources/localgovjp-utf8.csv without the wards of the designated cities
(a ward's row names its city, a space and the ward).
"""
import argparse
import math
import os
import struct
import sys
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mapgrid  # noqa: E402
import placenames  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
DICTIONARIES = ("VMAP2CH.DIC", "UMAP2CH.DIC")
OFFICES = ROOT / "data" / "sources" / "localgovjp-utf8.csv"
RADII_KM = (10, 20, 30)
# Offices within each distance once the relay network's sixth and seventh
# passes were taken in: a change to the dictionaries may add to these, not lose any.
FLOOR = {10: 806, 20: 1463, 30: 1671}
EARTH_RADIUS_KM = 6371.0


class DamagedDictionary(Exception):
    pass


def read_towers(data):
    """[(name, latitude, longitude)] of every tower entry of a dictionary's bytes."""
    towers = []
    try:
        for tile in range(mapgrid.GRID * mapgrid.GRID):
            (offset,) = struct.unpack_from("<I", data, tile * 4)
            if not offset:
                continue
            count, origin_x, origin_y = struct.unpack_from("<HII", data, offset)
            at = offset + 16
            for _ in range(count):
                length, dx, dy = struct.unpack_from("<HHH", data, at)
                name = data[at + 9:at + 9 + data[at + 8]]
                if at + 2 + length > len(data) or 8 + data[at + 8] > length or not name:
                    raise DamagedDictionary(f"tower entry at byte {at} does not fit")
                lon, lat = mapgrid.dict_to_lonlat(origin_x + dx, origin_y - dy)
                towers.append((name.decode("cp932"), lat, lon))
                at += 2 + length
    except (struct.error, IndexError, UnicodeDecodeError) as e:
        raise DamagedDictionary(str(e)) from e
    return towers


def read_offices(path):
    """[(prefecture, municipality, latitude, longitude)] of every office but the wards'."""
    return [(row["pref"], row["city"], float(row["lat"]), float(row["lng"]))
            for row in placenames.rows(path) if not placenames.is_ward(row["city"])]


def distance_km(lat1, lon1, lat2, lon2):
    """Great-circle distance on a sphere of the Earth's mean radius."""
    p1, p2 = math.radians(lat1), math.radians(lat2)
    a = math.sin((p2 - p1) / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(math.radians(lon2 - lon1) / 2) ** 2
    return 2 * EARTH_RADIUS_KM * math.asin(math.sqrt(a))


def nearest_towers(offices, towers):
    """[(prefecture, municipality, km, tower)]: each office with its nearest tower."""
    if not towers:
        return [(pref, city, math.inf, "") for pref, city, _, _ in offices]
    return [(pref, city) + min((distance_km(lat, lon, tlat, tlon), name) for name, tlat, tlon in towers)
            for pref, city, lat, lon in offices]


def within(nearest, radius):
    return sum(1 for _, _, km, _ in nearest if km <= radius)


def read_both(dicts_dir):
    """The towers of both dictionaries, each named once."""
    towers = {}
    for name in DICTIONARIES:
        for tower in read_towers((Path(dicts_dir) / name).read_bytes()):
            towers.setdefault(tower[0], tower)
    return list(towers.values())


def load(dicts_dir, offices_path):
    towers = read_both(dicts_dir)
    return nearest_towers(read_offices(offices_path), towers), len(towers)


def shares(nearest):
    total = len(nearest)
    counts = [within(nearest, r) for r in RADII_KM]
    return "".join(f"  {count:5d} {100.0 * count / total:5.1f} %" for count in counts)


def report(nearest, tower_count, farthest, out=sys.stdout):
    heads = "".join(f"  {'within ' + str(r) + ' km':>13}" for r in RADII_KM)
    print(f"{tower_count} towers; municipal offices (wards left out) with a tower", file=out)
    print(f"offices{heads}  prefecture", file=out)
    prefectures = list(dict.fromkeys(pref for pref, _, _, _ in nearest))
    for prefecture in prefectures:
        rows = [n for n in nearest if n[0] == prefecture]
        print(f"{len(rows):7d}{shares(rows)}  {prefecture}", file=out)
    print(f"{len(nearest):7d}{shares(nearest)}  all", file=out)
    print("farthest from any tower:", file=out)
    for pref, city, km, tower in sorted(nearest, key=lambda n: -n[2])[:farthest]:
        print(f"  {km:5.0f} km  {pref} {city} (nearest {tower})", file=out)


# The picture: the map at a quarter of the map view's scale, cut to the
# inhabited islands, in light colours under the offices' dots.
PICTURE_SCALE = 0.25
PICTURE_BOX = (122.5, 24.0, 146.0, 45.8)  # degrees (west, south, east, north)
DOT_HALF = 2
# Within 10, 20 and 30 km, then beyond: dark to light green, orange, red.
DOT_COLOURS = [(0, 120, 60), (130, 205, 80), (250, 160, 40), (215, 20, 20)]
DOT_EDGE = (80, 80, 80)
LEGEND_AT = (575, 560)  # the key's first dot, in pixels of the picture
KEY_INK = 0             # black in the map's palette


def distance_class(km):
    """0, 1 or 2 for an office within 10, 20 or 30 km of a tower, 3 beyond."""
    return next((i for i, r in enumerate(RADII_KM) if km <= r), len(RADII_KM))


def draw_offices(pixels, width, height, placed, first_colour, scale, origin):
    """Paints a dot for each (latitude, longitude, km) into an 8-bit canvas, the
    nearer offices first so that the far ones, the weak areas, lie on top. The
    dots' colours are first_colour + 1 + the distance class, the edges first_colour."""
    for lat, lon, km in sorted(placed, key=lambda p: p[2]):
        x, y = mapgrid.lonlat_to_px(lon, lat)
        cx, cy = int(x * scale) - origin[0], int(y * scale) - origin[1]
        for dy in range(-DOT_HALF, DOT_HALF + 1):
            for dx in range(-DOT_HALF, DOT_HALF + 1):
                if 0 <= cx + dx < width and 0 <= cy + dy < height:
                    edge = DOT_HALF in (abs(dx), abs(dy))
                    pixels[(cy + dy) * width + cx + dx] = first_colour + (0 if edge else 1 + distance_class(km))


def draw_key(pixels, width, glyphs, x, y, first_colour, distance, text):
    """One line of the key: a dot of that distance class and its text, in black."""
    for dy in range(-DOT_HALF, DOT_HALF + 1):
        for dx in range(-DOT_HALF, DOT_HALF + 1):
            edge = DOT_HALF in (abs(dx), abs(dy))
            pixels[(y + dy) * width + x + dx] = first_colour + (0 if edge else 1 + distance)
    w, h, ink, _ = glyphs.render(text)
    for px, py in ink:
        pixels[(y - h // 2 + py) * width + x + 2 * DOT_HALF + 4 + px] = KEY_INK


def picture(npm_dir, dicts_dir, offices_path, out_path):
    import maplabels
    import scriptmodule
    from PIL import Image
    mm = scriptmodule.load("make-map.py")
    sources = mm.Sources(npm_dir)
    m = mm.Map(PICTURE_SCALE, 0)
    m.draw_ground(sources)
    m.draw_borders(sources.japan, mm.BORDER_LIGHT)
    west, south, east, north = PICTURE_BOX
    (x0, y0), (x1, y1) = (mapgrid.lonlat_to_px(west, north), mapgrid.lonlat_to_px(east, south))
    left, top = int(x0 * PICTURE_SCALE), int(y0 * PICTURE_SCALE)
    width, height = int(x1 * PICTURE_SCALE) - left, int(y1 * PICTURE_SCALE) - top
    pixels = bytearray(width * height)
    for row in range(height):
        pixels[row * width:(row + 1) * width] = m.canvas.pixels[(top + row) * m.width + left:
                                                                (top + row) * m.width + left + width]
    # Light greys and blue under the dots, the dots' colours after the map's.
    colours = mm.palette()
    for index, colour in ((mm.SEA, (196, 214, 232)), (mm.LAND, (240, 238, 232)), (mm.COAST, (128, 128, 128)),
                          (mm.FOREIGN, (222, 222, 216)), (mm.FOREIGN_COAST, (176, 176, 170)),
                          (mm.BORDER_LIGHT, (184, 184, 184))):
        colours[index] = colour
    first = max(pixels) + 1
    colours[first:first + 1 + len(DOT_COLOURS)] = [DOT_EDGE] + DOT_COLOURS
    offices = read_offices(offices_path)
    nearest = nearest_towers(offices, read_both(dicts_dir))
    draw_offices(pixels, width, height, [(lat, lon, n[2]) for (_, _, lat, lon), n in zip(offices, nearest)],
                 first, PICTURE_SCALE, (left, top))
    # The key, in the open sea east of Honshu.
    glyphs = maplabels.Glyphs()
    for i, text in enumerate(f"within {r} km" for r in RADII_KM):
        draw_key(pixels, width, glyphs, LEGEND_AT[0], LEGEND_AT[1] + i * 18, first, i, text)
    draw_key(pixels, width, glyphs, LEGEND_AT[0], LEGEND_AT[1] + len(RADII_KM) * 18, first, len(RADII_KM),
             f"farther than {RADII_KM[-1]} km")
    image = Image.frombytes("P", (width, height), bytes(pixels))
    image.putpalette([v for c in colours for v in c])
    image.save(out_path, optimize=False)


def below_floor(nearest, floor):
    """The distances within which fewer offices lie than the floor allows."""
    counts = [(r, within(nearest, r)) for r in RADII_KM]
    return [(r, count, floor[r]) for r, count in counts if count < floor[r]]


def main(args):
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("--dicts", default=str(ROOT / "data"))
    parser.add_argument("--offices", default=str(OFFICES))
    parser.add_argument("--farthest", type=int, default=20)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--picture", nargs=2, metavar=("NPM_DIR", "PNG"))
    options = parser.parse_args(args)
    if options.picture:
        picture(options.picture[0], options.dicts, options.offices, options.picture[1])
        return 0
    try:
        nearest, tower_count = load(options.dicts, options.offices)
    except (OSError, DamagedDictionary) as e:
        print(f"coverage: {e}", file=sys.stderr)
        return 2
    if not options.check:
        report(nearest, tower_count, options.farthest)
        return 0
    lost = below_floor(nearest, FLOOR)
    for radius, count, least in lost:
        print(f"coverage: {count} offices within {radius} km, fewer than the {least} before", file=sys.stderr)
    if not lost:
        figures = ", ".join(f"{within(nearest, r)} within {r} km" for r in RADII_KM)
        print(f"coverage: of {len(nearest)} offices {figures}; none lost")
    return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
