"""The map drawing, the tower dictionaries and the programs use one projection:
known places land on the units and tiles worked out by hand, and the
programs' header holds the generators' numbers. (That the shipped
dictionaries hold every site where the programs project it is the C++
ShippedDictionaries test.)"""
import os
import re
import unittest

import mapgrid

HERE = os.path.dirname(os.path.abspath(__file__))


class SameProjection(unittest.TestCase):
    def test_known_places_land_on_their_units_and_tiles(self):
        # Worked out by hand: x = (lon - 114) * 150 cos 35, y = (48 - lat) * 150
        # pixels; X = 10 x and Y = 48000 - 12.5 y units, halves up; tile
        # (x // 160, y // 120).
        places = [
            # name, lat, lon, units, tile
            ('Tokyo Tower', 35.6586, 139.7454, (31634, 24860), (19, 15)),   # x 3163.41, y 1851.21
            ('Sapporo TV Tower', 43.0611, 141.3564, (33614, 38740), (21, 6)),  # x 3361.36, y 740.84
            ('Naha', 26.2124, 127.6809, (16810, 7148), (10, 27)),          # x 1681.01, y 3268.14
            ('Cape Soya', 45.5225, 141.9364, (34326, 43355), (21, 3)),     # x 3432.62, y 371.63
            ('grid corner', 48.0, 114.0, (0, 48000), (0, 0)),
        ]
        for name, lat, lon, units, tile in places:
            with self.subTest(name):
                self.assertEqual(mapgrid.lonlat_to_dict(lon, lat), units)
                self.assertEqual(mapgrid.tile_of_px(*mapgrid.lonlat_to_px(lon, lat)), tile)

    def test_tile_edges_in_both_spaces(self):
        # The north-west corner of tile (5, 3), and a pixel's worth of units.
        self.assertEqual(mapgrid.tile_origin_dict(5, 3), (8000, 1500 * 29))
        self.assertEqual(mapgrid.px_to_dict(800, 360), (8000.0, 1500 * 29))
        self.assertEqual(mapgrid.px_to_dict(801, 361), (8010.0, 1500 * 29 - 12.5))
        lon, lat = mapgrid.px_to_lonlat(*mapgrid.lonlat_to_px(139.7, 35.7))
        self.assertAlmostEqual(lon, 139.7)
        self.assertAlmostEqual(lat, 35.7)


class ProgramsProjection(unittest.TestCase):
    def constants(self):
        with open(os.path.join(HERE, '..', '..', 'setup', 'MapProjection.h'), encoding='utf-8') as f:
            return {m.group(1): float(m.group(2))
                    for m in re.finditer(r'constexpr (?:double|int) (k\w+) = ([0-9.]+);', f.read())}

    def test_header_holds_the_generators_numbers(self):
        c = self.constants()
        self.assertEqual(c['kLatTop'], mapgrid.TOP_LAT)
        self.assertEqual(c['kLonLeft'], mapgrid.LEFT_LON)
        self.assertEqual(c['kPxPerDegLat'], mapgrid.PX_PER_DEG_LAT)
        self.assertEqual((c['kMapWidthPx'], c['kMapHeightPx']), (mapgrid.MAP_W, mapgrid.MAP_H))
        self.assertEqual((c['kTileWidthPx'], c['kTileHeightPx']), (mapgrid.TILE_W, mapgrid.TILE_H))
        self.assertEqual((c['kTileWidthUnits'], c['kTileHeightUnits']), (mapgrid.DICT_TILE_W, mapgrid.DICT_TILE_H))


if __name__ == '__main__':
    unittest.main()
