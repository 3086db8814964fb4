"""The coverage figure: towers read back from dictionary bytes land where the
table put them, offices are measured to their nearest tower in either band,
wards do not count, and the floor check fails when coverage is lost."""
import contextlib
import io
import os
import tempfile
import unittest
from pathlib import Path

import coverage
import scriptmodule

HERE = os.path.dirname(os.path.abspath(__file__))
KM_PER_DEG_LAT = 111.195  # on the sphere coverage.py measures on

GEN = scriptmodule.load('gen-tower-dicts.py')


def tower(name, lat, lon, *channels):
    x, y = GEN.to_units(lat, lon)
    return (name.encode('cp932'), x, y, [(b'NHK', c, 10) for c in channels])


# Two towers in one tile (the second entry is found through the first's length),
# one near a tile corner, and one that only the UHF dictionary holds.
TOWERS = [
    tower('東京タワー', 35.658611, 139.745556, 1, 3, 4, 6, 8, 10, 12, 14),
    tower('青梅', 35.7881, 139.2758, 20),
    tower('那覇', 26.2124, 127.6809, 2, 8, 10),
    tower('稚内', 45.4156, 141.6731, 10, 22),
]


def write_dictionaries(folder, towers):
    for name, vhf in (('VMAP2CH.DIC', True), ('UMAP2CH.DIC', False)):
        (Path(folder) / name).write_bytes(GEN.dictionary(towers, vhf))


def write_offices(path, offices):
    with open(path, 'w', encoding='utf-8-sig') as f:
        f.write('pid,pref,cid,city,citykana,lat,lng,url,phrase,lgcode\n')
        for i, (pref, city, lat, lon) in enumerate(offices):
            f.write(f'{i},{pref},{i},{city},,{lat},{lon},,,\n')


class TowersReadBack(unittest.TestCase):
    def test_positions_and_names_come_back_from_both_bands(self):
        with tempfile.TemporaryDirectory() as folder:
            write_dictionaries(folder, TOWERS)
            vhf = coverage.read_towers((Path(folder) / 'VMAP2CH.DIC').read_bytes())
            uhf = coverage.read_towers((Path(folder) / 'UMAP2CH.DIC').read_bytes())
        self.assertEqual(sorted(t[0] for t in vhf), ['東京タワー', '稚内', '那覇'])
        self.assertEqual(sorted(t[0] for t in uhf), ['東京タワー', '稚内', '青梅'])
        expected = {'東京タワー': (35.658611, 139.745556), '青梅': (35.7881, 139.2758),
                    '那覇': (26.2124, 127.6809), '稚内': (45.4156, 141.6731)}
        for name, lat, lon in vhf + uhf:
            # A dictionary unit is about 90 m east-west and 60 m north-south.
            self.assertLess(coverage.distance_km(lat, lon, *expected[name]), 0.1, name)

    def test_a_cut_dictionary_is_reported_not_misread(self):
        data = GEN.dictionary(TOWERS, True)
        with self.assertRaises(coverage.DamagedDictionary):
            coverage.read_towers(data[:-5])


class Figures(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        write_dictionaries(self.folder.name, [tower('青梅', 35.7881, 139.2758, 20)])
        # Offices due north of the only tower (a UHF one), and a ward, which does not count.
        self.offices = os.path.join(self.folder.name, 'offices.csv')
        write_offices(self.offices, [('東京都', f'町{km}', 35.7881 + km / KM_PER_DEG_LAT, 139.2758)
                                     for km in (5, 15, 25, 45)] +
                      [('東京都', '八王子市 区', 35.7881, 139.2758)])

    def tearDown(self):
        self.folder.cleanup()

    def test_offices_are_counted_within_each_distance(self):
        nearest, count = coverage.load(self.folder.name, self.offices)
        self.assertEqual(count, 1)
        self.assertEqual([coverage.within(nearest, r) for r in coverage.RADII_KM], [1, 2, 3])
        self.assertEqual(len(nearest), 4)
        for (_, city, km, name), expected in zip(nearest, (5, 15, 25, 45)):
            self.assertEqual(name, '青梅')
            self.assertAlmostEqual(km, expected, delta=0.1, msg=city)

    def test_report_ends_with_the_farthest_office(self):
        out = io.StringIO()
        coverage.report(*coverage.load(self.folder.name, self.offices), 1, out)
        lines = out.getvalue().splitlines()
        self.assertRegex(lines[-1], r'^ +45 km  東京都 町45 \(nearest 青梅\)$')
        self.assertRegex(out.getvalue(), r'\n +4 +1  25\.0 % +2  50\.0 % +3  75\.0 %  all\n')

    def test_floor_check_fails_on_lost_coverage_only(self):
        nearest, _ = coverage.load(self.folder.name, self.offices)
        self.assertEqual(coverage.below_floor(nearest, {10: 1, 20: 2, 30: 3}), [])
        self.assertEqual(coverage.below_floor(nearest, {10: 1, 20: 3, 30: 3}), [(20, 2, 3)])


class ShippedFloor(unittest.TestCase):
    def test_check_fails_when_the_dictionaries_lose_towers(self):
        # The shipped dictionaries without their Hokkaido towers cover fewer offices.
        shipped = Path(HERE, '..', '..', 'data')
        towers = GEN.read_towers(shipped / 'towers.tsv')
        kept = [t for t in towers if t[2] < GEN.to_units(41.3, 140.0)[1]]
        with tempfile.TemporaryDirectory() as folder, contextlib.redirect_stderr(io.StringIO()) as err, \
                contextlib.redirect_stdout(io.StringIO()):
            write_dictionaries(folder, kept)
            self.assertEqual(coverage.main(['--check', '--dicts', folder]), 1)
            self.assertEqual(coverage.main(['--check', '--dicts', str(shipped)]), 0)
        self.assertIn('fewer than the', err.getvalue())


if __name__ == '__main__':
    unittest.main()
