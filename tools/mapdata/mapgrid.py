"""The map grid shared by the map image file, the overview and the tower
dictionaries: where a place of Japan lies in map pixels, tiles and dictionary
units. Every generator that places something on the map uses this module, so
that towers, cities and coastlines line up.

Projection (data/README.md describes it; setup/MapProjection.h holds the
same numbers for the programs): equirectangular with square pixels at 35
degrees north, 150 pixels to a degree of latitude. The 5120 x 3840 pixel grid
(32 x 32 tiles of 160 x 120 pixels) has latitude 48.0 at its top edge and
longitude 114.0 at its left edge, so that every inhabited island, from Cape
Soya and Rebun to Hateruma, Yonaguni and Chichi-jima, lies in the columns 4
to 26 and rows 2 to 30 that the map view can show.

Dictionary units: a tile is 1600 units wide and 1500 high (W : H = 16 : 15),
X growing east from the grid's left edge and Y growing north from its bottom
edge, so that the 0.8 north-south weighting of the tower ranking measures
square map pixels.
"""
import math
import sys

GRID = 32
TILE_W, TILE_H = 160, 120           # map pixels
MAP_W, MAP_H = GRID * TILE_W, GRID * TILE_H
DICT_TILE_W, DICT_TILE_H = 1600, 1500
DICT_H = GRID * DICT_TILE_H

TOP_LAT, LEFT_LON = 48.0, 114.0
PX_PER_DEG_LAT = 150.0
PX_PER_DEG_LON = PX_PER_DEG_LAT * math.cos(math.radians(35.0))


def lonlat_to_px(lon, lat):
    """Map pixel coordinates (floats) of a place: x east, y south."""
    return ((lon - LEFT_LON) * PX_PER_DEG_LON, (TOP_LAT - lat) * PX_PER_DEG_LAT)


def px_to_lonlat(x, y):
    return (LEFT_LON + x / PX_PER_DEG_LON, TOP_LAT - y / PX_PER_DEG_LAT)


def px_to_dict(x, y):
    """Dictionary units (X east, Y north) of a map pixel position."""
    return (x * DICT_TILE_W / TILE_W, DICT_H - y * DICT_TILE_H / TILE_H)


def lonlat_to_dict(lon, lat):
    """Whole dictionary units of a place, halves rounded up as the programs do."""
    x, y = px_to_dict(*lonlat_to_px(lon, lat))
    return (math.floor(x + 0.5), math.floor(y + 0.5))


def dict_to_lonlat(x, y):
    """The place of a position in dictionary units (the inverse of lonlat_to_dict)."""
    return px_to_lonlat(x * TILE_W / DICT_TILE_W, (DICT_H - y) * TILE_H / DICT_TILE_H)


def tile_of_px(x, y):
    """(column, row) of the tile holding a map pixel position."""
    return (int(x // TILE_W), int(y // TILE_H))


def tile_origin_dict(col, row):
    """(originX, originY) of a tile in dictionary units: its left and top edges."""
    return (col * DICT_TILE_W, DICT_H - row * DICT_TILE_H)


def home_clicks(lat, lon):
    """Where a user clicks for a home: its point on the 480 x 360 overview, and
    its point in the 3 x 3 tile map view that opens centred on its tile."""
    x, y = lonlat_to_px(lon, lat)
    col, row = tile_of_px(x, y)
    return (int(x * 480 / MAP_W), int(y * 360 / MAP_H), int(x) - (col - 1) * TILE_W, int(y) - (row - 1) * TILE_H)


if __name__ == '__main__':
    # mapgrid.py clicks LAT LON: prints the overview point and the map view point of a home.
    if len(sys.argv) != 4 or sys.argv[1] != 'clicks':
        sys.exit('usage: mapgrid.py clicks LAT LON')
    print(*home_clicks(float(sys.argv[2]), float(sys.argv[3])))
