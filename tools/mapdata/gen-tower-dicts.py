#!/usr/bin/env python3
"""Generates the tower dictionaries VMAP2CH.DIC and UMAP2CH.DIC from data/towers.tsv.

  gen-tower-dicts.py [--out DIR]           write both dictionaries (default: data/)
  gen-tower-dicts.py --check DIR           exit 1 unless DIR holds exactly what would be written
  gen-tower-dicts.py --home LAT LON        print the MyHomeLocation value of K7MAP.INI for a point

Positions go through the projection of the map grid (tools/mapdata/mapgrid.py): a tile
is 1600 x 1500 dictionary units, X eastward from the west edge, Y northward
from the south edge.

A channel's power in the dictionary is in tenths of a watt, so that the
smallest relays (0.1 W) still weigh something in the ranking. Where the table
states no power, main sites count as 10 kW and relays as 10 W.
"""
import os
import struct
import sys
from pathlib import Path

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mapgrid  # noqa: E402

ROOT = Path(__file__).resolve().parents[2]
SOURCE = ROOT / "data" / "towers.tsv"

TILE_W, TILE_H = mapgrid.DICT_TILE_W, mapgrid.DICT_TILE_H
GRID = mapgrid.GRID
MAX_NAME = 16                         # bytes of Shift-JIS the settings file keeps
MAX_STATION = 28                      # "NN," plus the station fits in 31 bytes
NOMINAL_W = {"main": 10000, "relay": 10}
COLUMNS = 9


def to_units(lat, lon):
    """Dictionary units (X east, Y north) of a point."""
    return mapgrid.lonlat_to_dict(lon, lat)


def power_units(watts):
    """A power in W as the dictionary holds it, tenths of a watt."""
    return round(float(watts) * 10)


def read_towers(path):
    towers, names = [], set()
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != COLUMNS:
            sys.exit(f"{path}:{number}: {len(fields)} columns, not {COLUMNS}")
        name, _prefecture, lat, lon, kind, _position, row_power, channels, _sources = fields
        sjis = name.encode("cp932")
        if not sjis or len(sjis) > MAX_NAME or sjis in names:
            sys.exit(f"{path}:{number}: name empty, too long or not unique: {name}")
        names.add(sjis)
        if kind not in NOMINAL_W:
            sys.exit(f"{path}:{number}: kind is main or relay, not {kind}")
        x, y = to_units(float(lat), float(lon))
        if not (0 <= x < GRID * TILE_W and 0 < y <= GRID * TILE_H):
            sys.exit(f"{path}:{number}: {name} lies outside the map")
        chans, numbers = [], set()
        for item in channels.split():
            station, channel, *power = item.split(":")
            watts = power[0] if power else row_power or NOMINAL_W[kind]
            station_sjis = station.encode("cp932")
            if (len(power) > 1 or not station_sjis or len(station_sjis) > MAX_STATION or not 1 <= int(channel) <= 62
                    or int(channel) in numbers or not 0 < power_units(watts) < 1 << 24):
                sys.exit(f"{path}:{number}: bad channel {item}")
            numbers.add(int(channel))
            chans.append((station_sjis, int(channel), power_units(watts)))
        if not chans:
            sys.exit(f"{path}:{number}: {name} has no channel")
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
