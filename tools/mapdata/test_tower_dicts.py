"""The dictionary generator's order of towers that stand at one point: the
broadest line-up of the band first, then the most power, the table's order
otherwise; and the shipped dictionaries keep that order."""
import collections
import os
import struct
import unittest
from pathlib import Path

import coverage
import scriptmodule

HERE = os.path.dirname(os.path.abspath(__file__))
GEN = scriptmodule.load('gen-tower-dicts.py')
KANAZAWA = (36.5613, 136.6562)
AWAY = (36.60, 136.70)  # the same tile, another point


def tower(name, at, *channels):
    """channels: (channel, power) pairs."""
    x, y = GEN.to_units(*at)
    return (name.encode('cp932'), x, y, [(b'NHK', c, p) for c, p in channels])


def names_by_tile(data):
    """[[tower names] of each tile with a record], in file order."""
    tiles = []
    for tile in range(GEN.GRID * GEN.GRID):
        (offset,) = struct.unpack_from('<I', data, tile * 4)
        if not offset:
            continue
        (count,) = struct.unpack_from('<H', data, offset)
        at, names = offset + 16, []
        for _ in range(count):
            (length,) = struct.unpack_from('<H', data, at)
            names.append(data[at + 9:at + 9 + data[at + 8]].decode('cp932'))
            at += 2 + length
        tiles.append(names)
    return tiles


class SamePointOrder(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (what, towers in table order, UHF order written)
            ('the broader line-up moves before the narrower one',
             [tower('金沢', KANAZAWA, (20, 10)), tower('金沢卯辰山', KANAZAWA, (22, 10), (24, 10))],
             ['金沢卯辰山', '金沢']),
            ('with equal line-ups the more powerful first',
             [tower('小原', KANAZAWA, (20, 1), (22, 1)), tower('宇宿', KANAZAWA, (24, 30), (26, 30))],
             ['宇宿', '小原']),
            ('alike towers keep the table order',
             [tower('末吉', KANAZAWA, (20, 1)), tower('洞輪沢', KANAZAWA, (22, 1))], ['末吉', '洞輪沢']),
            ('towers elsewhere in the tile keep their place; the group follows its first member',
             [tower('金沢', KANAZAWA, (20, 10)), tower('羽咋', AWAY, (30, 10), (32, 10), (34, 10)),
              tower('金沢御所', KANAZAWA, (22, 10), (24, 10))],
             ['金沢御所', '金沢', '羽咋']),
            ("only the band's own channels count",
             [tower('旭川', KANAZAWA, (2, 10), (9, 10), (39, 10)), tower('旭川台場', KANAZAWA, (40, 10), (42, 10))],
             ['旭川台場', '旭川']),
        ]
        for what, towers, expected in cases:
            with self.subTest(what):
                self.assertEqual(names_by_tile(GEN.dictionary(towers, False)), [expected])


class ShippedOrder(unittest.TestCase):
    def test_towers_at_one_point_broadest_first(self):
        shipped = Path(HERE, '..', '..', 'data')
        lineup = {name.decode('cp932'): chans for name, _, _, chans in GEN.read_towers(shipped / 'towers.tsv')}
        groups = 0
        for name, vhf in (('VMAP2CH.DIC', True), ('UMAP2CH.DIC', False)):
            at = collections.defaultdict(list)
            for tower_name, lat, lon in coverage.read_towers((shipped / name).read_bytes()):
                at[lat, lon].append(tower_name)
            for names in at.values():
                if len(names) < 2:
                    continue
                groups += 1
                sizes = [len([c for c in lineup[n] if (c[1] <= 12) == vhf]) for n in names]
                self.assertEqual(sizes, sorted(sizes, reverse=True), names)
        self.assertGreater(groups, 10)


if __name__ == '__main__':
    unittest.main()
