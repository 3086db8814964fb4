#!/usr/bin/env python3
"""How many of Japan's municipal offices have a tower of the shipped dictionaries nearby.

  coverage.py [--dicts DIR] [--offices CSV] [--farthest N]
      prints, per prefecture and overall, the offices with a tower within
      10, 20 and 30 km, and the N offices farthest from any tower (default 20)
  coverage.py --check [--dicts DIR] [--offices CSV]
      exit 1 when fewer offices than FLOOR lie within any of those distances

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
# Offices within each distance when the sourced relay network was taken in:
# a change to the dictionaries may add to these, not lose any.
FLOOR = {10: 551, 20: 1173, 30: 1533}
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


def load(dicts_dir, offices_path):
    towers = {}
    for name in DICTIONARIES:
        for tower in read_towers((Path(dicts_dir) / name).read_bytes()):
            towers.setdefault(tower[0], tower)
    return nearest_towers(read_offices(offices_path), list(towers.values())), len(towers)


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
    options = parser.parse_args(args)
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
