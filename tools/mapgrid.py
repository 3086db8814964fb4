"""The map grid shared by the map image file, the overview and the tower
dictionaries: where a place of Japan lies in map pixels, tiles and dictionary
units. Every generator that places something on the map uses this module, so
that towers, cities and coastlines line up.

Projection (the one the tower dictionary generator, tools/gen-tower-dicts.py,
and data/README.md describe): equirectangular with square pixels at 35
degrees north. The 5120 x 3840 pixel grid (32 x 32 tiles of 160 x 120
pixels) spans latitude 46.0 (top edge) to 23.5 (bottom edge) and starts at
longitude 119.0 (left edge).

Dictionary units: a tile is 1600 units wide and 1500 high (W : H = 16 : 15),
X growing east from the grid's left edge and Y growing north from its bottom
edge, so that the 0.8 north-south weighting of the tower ranking measures
square map pixels.
"""
import math

GRID = 32
TILE_W, TILE_H = 160, 120           # map pixels
MAP_W, MAP_H = GRID * TILE_W, GRID * TILE_H
DICT_TILE_W, DICT_TILE_H = 1600, 1500
DICT_H = GRID * DICT_TILE_H

TOP_LAT, BOTTOM_LAT, LEFT_LON = 46.0, 23.5, 119.0
PX_PER_DEG_LAT = MAP_H / (TOP_LAT - BOTTOM_LAT)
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
    """Whole dictionary units of a place."""
    x, y = px_to_dict(*lonlat_to_px(lon, lat))
    return (int(round(x)), int(round(y)))


def tile_of_px(x, y):
    """(column, row) of the tile holding a map pixel position."""
    return (int(x // TILE_W), int(y // TILE_H))


def tile_origin_dict(col, row):
    """(originX, originY) of a tile in dictionary units: its left and top edges."""
    return (col * DICT_TILE_W, DICT_H - row * DICT_TILE_H)
