#!/usr/bin/env python3
"""Generates the tower dictionaries VMAP2CH.DIC and UMAP2CH.DIC from data/towers.tsv.

  gen-tower-dicts.py [--out DIR]           write both dictionaries (default: data/)
  gen-tower-dicts.py --check DIR           exit 1 unless DIR holds exactly what would be written
  gen-tower-dicts.py --home LAT LON        print the MyHomeLocation value of K7MAP.INI for a point

Projection (the map grid uses the same one, see data/README.md): equirectangular
with square pixels at 35 degrees north. The 5120 x 3840 pixel map spans latitude
46.0 (top) to 23.5 (bottom) and starts at longitude 119.0 (left); a degree of
latitude is 3840 / 22.5 pixels and a degree of longitude cos(35 deg) of that.
A tile is 160 x 120 pixels and 1600 x 1500 dictionary units, X eastward from the
west edge, Y northward from the south edge.
"""
import math
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCE = ROOT / "data" / "towers.tsv"

LAT_TOP, LAT_BOTTOM, LON_LEFT = 46.0, 23.5, 119.0
MAP_W, MAP_H = 5120, 3840
PX_PER_DEG_LAT = MAP_H / (LAT_TOP - LAT_BOTTOM)
PX_PER_DEG_LON = PX_PER_DEG_LAT * math.cos(math.radians(35.0))
TILE_W, TILE_H = 1600, 1500          # dictionary units per tile
UNITS_PER_PX_X, UNITS_PER_PX_Y = TILE_W / 160, TILE_H / 120
GRID = 32
MAX_NAME = 16                         # bytes of Shift-JIS the settings file keeps
MAX_STATION = 28                      # "NN," plus the station fits in 31 bytes


def to_units(lat, lon):
    """Dictionary units (X east, Y north) of a point."""
    x = (lon - LON_LEFT) * PX_PER_DEG_LON * UNITS_PER_PX_X
    y = (lat - LAT_BOTTOM) * PX_PER_DEG_LAT * UNITS_PER_PX_Y
    return round(x), round(y)


def read_towers(path):
    towers, names = [], set()
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        name, _prefecture, lat, lon, channels = line.split("\t")
        sjis = name.encode("cp932")
        if len(sjis) > MAX_NAME or sjis in names:
            sys.exit(f"{path}:{number}: name too long or not unique: {name}")
        names.add(sjis)
        x, y = to_units(float(lat), float(lon))
        if not (0 <= x < GRID * TILE_W and 0 < y <= GRID * TILE_H):
            sys.exit(f"{path}:{number}: {name} lies outside the map")
        chans = []
        for item in channels.split():
            station, channel, power = item.rsplit(":", 2)
            station_sjis = station.encode("cp932")
            if len(station_sjis) > MAX_STATION or not 1 <= int(channel) <= 62 or not 0 <= int(power) < 1 << 24:
                sys.exit(f"{path}:{number}: bad channel {item}")
            chans.append((station_sjis, int(channel), int(power)))
        towers.append((sjis, x, y, chans))
    return towers


def tower_entry(name, dx, dy, chans):
    body = struct.pack("<HHHB", dx, dy, 0, len(name)) + name + bytes([len(chans)])
    for station, channel, power in chans:
        body += bytes([len(station)]) + station + bytes([channel]) + power.to_bytes(3, "little")
    return struct.pack("<H", len(body)) + body


def dictionary(towers, vhf):
    tiles = {}
    for name, x, y, chans in towers:
        chans = [c for c in chans if (c[1] <= 12) == vhf]
        if not chans:
            continue
        col, row = x // TILE_W, (GRID * TILE_H - y) // TILE_H
        origin_x, origin_y = col * TILE_W, (GRID - row) * TILE_H
        tiles.setdefault((row, col), []).append(tower_entry(name, x - origin_x, origin_y - y, chans))
    index, records = bytearray(GRID * GRID * 4), bytearray()
    for (row, col), entries in sorted(tiles.items()):
        struct.pack_into("<I", index, (row * GRID + col) * 4, len(index) + len(records))
        records += struct.pack("<HIIHHH", len(entries), col * TILE_W, (GRID - row) * TILE_H, TILE_W, TILE_H, 0)
        records += b"".join(entries)
    return bytes(index + records)


def outputs():
    towers = read_towers(SOURCE)
    return {"VMAP2CH.DIC": dictionary(towers, True), "UMAP2CH.DIC": dictionary(towers, False)}


def main(args):
    if args[:1] == ["--home"] and len(args) == 3:
        x, y = to_units(float(args[1]), float(args[2]))
        print(f"{x * 10:X},{y * 10:X}")
        return 0
    if args[:1] == ["--check"] and len(args) == 2:
        stale = [n for n, data in outputs().items() if not (Path(args[1]) / n).is_file()
                 or (Path(args[1]) / n).read_bytes() != data]
        for n in stale:
            print(f"{n} in {args[1]} is not what {SOURCE.name} gives", file=sys.stderr)
        return 1 if stale else 0
    out = Path(args[1]) if args[:1] == ["--out"] and len(args) == 2 else ROOT / "data"
    if args and args[0] != "--out":
        print(__doc__, file=sys.stderr)
        return 2
    for n, data in outputs().items():
        (out / n).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
