"""The map drawing and the tower dictionaries use one projection: every site of
the tower table lands on the same dictionary units and tile in both."""
import importlib.util
import os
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


if __name__ == '__main__':
    unittest.main()
