"""The map drawing, the tower dictionaries and the programs use one projection:
every site of the tower table lands on the same dictionary units and tile in
both generators, and the programs' header holds the generators' numbers."""
import importlib.util
import os
import re
import unittest

import mapgrid

HERE = os.path.dirname(os.path.abspath(__file__))


def load_dictionary_generator():
    found = importlib.util.spec_from_file_location('gen_tower_dicts', os.path.join(HERE, 'gen-tower-dicts.py'))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class SameProjection(unittest.TestCase):
    def test_every_site_lands_on_the_same_units(self):
        gen = load_dictionary_generator()
        sites = 0
        with open(os.path.join(HERE, '..', 'data', 'towers.tsv'), encoding='utf-8') as f:
            for line in f:
                if not line.strip() or line.startswith('#'):
                    continue
                _name, _prefecture, lat, lon = line.split('\t')[:4]
                self.assertEqual(mapgrid.lonlat_to_dict(float(lon), float(lat)), gen.to_units(float(lat), float(lon)))
                sites += 1
        self.assertGreater(sites, 40)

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
        with open(os.path.join(HERE, '..', 'setup', 'MapProjection.h'), encoding='utf-8') as f:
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
