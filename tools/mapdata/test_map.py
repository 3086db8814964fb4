"""The map's content: Japan's land from its boundaries, borders along the
arcs two prefectures share, lakes drawn as water, and place names that cover
no tower mark and no other name, stay whole on their tile and name every
prefectural capital. Run by Debian's python3 (Pillow, h5py)."""
import json
import os
import struct
import tempfile
import unittest

import mapgrid
import maplabels
import placenames
import scriptmodule

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', '..', 'data')

mm = scriptmodule.load('make-map.py')


class ShippedMap:
    """The pixels of the shipped TVMAP.JPN, by map pixel."""

    def __init__(self):
        with open(os.path.join(DATA, 'TVMAP.JPN'), 'rb') as f:
            self.data = f.read()
        self.table = struct.unpack('<1024I', self.data[:4096])

    def at(self, x, y):
        col, row = mapgrid.tile_of_px(x, y)
        offset = self.table[row * mapgrid.GRID + col]
        if not offset:
            return mm.SEA
        tx, ty = x - col * mapgrid.TILE_W, y - row * mapgrid.TILE_H
        return self.data[offset + (mapgrid.TILE_H - 1 - ty) * mapgrid.TILE_W + tx]  # rows bottom-up

    def around(self, lat, lon, radius):
        x, y = (int(c) for c in mapgrid.lonlat_to_px(lon, lat))
        return [self.at(x + dx, y + dy) for dy in range(-radius, radius + 1) for dx in range(-radius, radius + 1)]


SHIPPED = ShippedMap()


def shipped_places():
    return placenames.places(os.path.join(DATA, 'sources', 'localgovjp-utf8.csv'),
                             os.path.join(DATA, 'sources', 'prefjp-utf8.csv'))


class Land(unittest.TestCase):
    def test_places_drawn_as_land_or_water(self):
        cases = [
            # (what, lat, lon, colours that must make up most of the 5 x 5 pixels around it;
            # 3 x 3 for a narrow lake)
            ('国後島', 44.05, 145.80, {mm.LAND}),
            ('択捉島', 45.05, 147.80, {mm.LAND}),
            ('色丹島', 43.82, 146.75, {mm.LAND}),
            ('琵琶湖', 35.25, 136.06, {mm.SEA}),
            ('霞ヶ浦', 36.04, 140.37, {mm.SEA}),
            ('北浦', 36.02, 140.566, {mm.SEA}, 1),
            ('猪苗代湖', 37.47, 140.09, {mm.SEA}),
            ('浜名湖', 34.75, 137.58, {mm.SEA}),
            ('サロマ湖', 44.14, 143.83, {mm.SEA}),
            ('宍道湖', 35.45, 132.96, {mm.SEA}),
            ('中海', 35.46, 133.22, {mm.SEA}),
            ('十和田湖', 40.46, 140.88, {mm.SEA}),
            ('支笏湖', 42.75, 141.32, {mm.SEA}),
            ('屈斜路湖', 43.62, 144.34, {mm.SEA}),
            ('八郎潟', 39.91, 140.00, {mm.SEA}),
        ]
        for what, lat, lon, colours, *radius in cases:
            with self.subTest(what):
                # A name may lie over the place: its letters, halo and marks do not count.
                pixels = [p for p in SHIPPED.around(lat, lon, (radius or [2])[0])
                          if p not in (mm.BLACK, mm.WHITE, mm.RED)]
                self.assertGreater(len(pixels), 4)
                self.assertGreater(sum(p in colours for p in pixels), len(pixels) // 2, pixels)

    def test_small_islands_are_there(self):
        # Islands of a square kilometre or two that the 1:10m outlines miss.
        for what, lat, lon in [('天売島', 44.43, 141.31), ('舳倉島', 37.85, 136.92), ('波照間島', 24.06, 123.78)]:
            with self.subTest(what):
                self.assertTrue({mm.LAND, mm.COAST} & set(SHIPPED.around(lat, lon, 2)))

    def test_no_foreign_land_on_japan(self):
        # The foreign outlines of the Northern Territories are dropped, edges included.
        for lat, lon in [(44.05, 145.80), (45.05, 147.80), (43.82, 146.75)]:
            self.assertNotIn(mm.FOREIGN_COAST, SHIPPED.around(lat, lon, 12))
            self.assertNotIn(mm.FOREIGN, SHIPPED.around(lat, lon, 12))


class Borders(unittest.TestCase):
    def fixture(self):
        """Two unit squares side by side: arc 0 is their shared edge."""
        topo = {'type': 'Topology',
                'arcs': [[[1, 0], [1, 1]], [[1, 1], [0, 1], [0, 0], [1, 0]], [[1, 0], [2, 0], [2, 1], [1, 1]]],
                'objects': {'prefectures': {'type': 'GeometryCollection', 'geometries': [
                    {'type': 'Polygon', 'arcs': [[0, 1]], 'properties': {'N03_001': 'A'}},
                    {'type': 'Polygon', 'arcs': [[2, ~0]], 'properties': {'N03_001': 'B'}}]}}}
        with tempfile.NamedTemporaryFile('w', suffix='.json', delete=False) as f:
            json.dump(topo, f)
        self.addCleanup(os.unlink, f.name)
        return mm.Prefectures(f.name)

    def test_shared_arcs_are_borders_the_others_coast(self):
        japan = self.fixture()
        self.assertEqual(japan.borders, [[(1, 0), (1, 1)]])
        self.assertEqual(sorted(map(len, japan.coast)), [4, 4])
        self.assertEqual(len(japan.rings), 2)
        self.assertEqual(japan.rings[1][0][0], (1, 0))

    def test_shipped_borders_run_along_the_shared_arcs(self):
        japan = mm.Prefectures(os.path.join(DATA, 'sources', 'prefectures.json'))
        on_land = on_border = 0
        for arc in japan.borders:
            for lon, lat in arc:
                x, y = (int(c) for c in mapgrid.lonlat_to_px(lon, lat))
                colour = SHIPPED.at(x, y)
                if colour in (mm.LAND, mm.BORDER):  # not under a lake, a name or a mark
                    on_land += 1
                    on_border += colour == mm.BORDER
        self.assertGreater(on_land, 5000)
        self.assertGreater(on_border, on_land * 0.98)


class Placement(unittest.TestCase):
    GLYPHS = maplabels.Glyphs()

    def place(self, places, towers=(), size=(320, 240)):
        return maplabels.place(places, list(towers), self.GLYPHS, size, (160, 120))

    def test_spots(self):
        tower = maplabels.box_around(100, 60, 3)
        cases = [
            # (what, places, towers, the label's box must...)
            ('right of its mark by default', [(0, '青森', 40, 60)], [], lambda b: b[0] > 42),
            ('left when the tile edge is near on the right', [(0, '青森', 150, 60)], [], lambda b: b[2] <= 148),
            ('below when the top edge is near', [(0, '青森', 80, 122)], [],
             lambda b: b[1] >= 120 and b[0] < 80 < b[2]),
            ('beside a tower mark standing on the place', [(0, '青森', 100, 61)], [tower],
             lambda b: not maplabels.overlaps(b, tower)),
        ]
        for what, places, towers, good in cases:
            with self.subTest(what):
                labels = self.place(places, towers)
                self.assertEqual(len(labels), 1)
                self.assertTrue(good(labels[0].box), labels[0])

    def test_a_place_on_a_tower_gets_no_mark_of_its_own(self):
        tower = maplabels.box_around(100, 60, 3)
        self.assertIsNone(self.place([(0, '青森', 101, 60)], [tower])[0].mark)
        self.assertEqual(self.place([(0, '青森', 40, 60)], [tower])[0].mark, (38, 58, 43, 63))

    def test_a_place_with_no_room_is_left_out(self):
        # The second mark would fall on the first name.
        labels = self.place([(0, '札幌', 40, 60), (2, '小樽', 50, 60)])
        self.assertEqual([label.text for label in labels], ['札幌'])

    def test_marks_kept_clear_from_the_start(self):
        # The first name's best spot covers the second capital's mark.
        capitals = [(0, '札幌', 40, 60), (0, '青森', 60, 60)]
        self.assertEqual([label.text for label in self.place(capitals)], ['札幌'])
        labels = maplabels.place(capitals, [], self.GLYPHS, (320, 240), (160, 120), keep_clear=0)
        self.assertEqual([label.text for label in labels], ['札幌', '青森'])
        self.assertFalse(maplabels.overlaps(labels[0].box, labels[1].mark))

    def test_a_name_is_drawn_within_its_box_without_anti_aliasing(self):
        width, height, ink, halo = self.GLYPHS.render('東京')
        self.assertGreater(len(ink), 30)
        for x, y in ink + halo:
            self.assertTrue(0 <= x < width and 0 <= y < height)
        self.assertFalse(set(ink) & set(halo))
        self.assertGreaterEqual(height, 12)


class ShippedLabels(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        sites = mm.read_sites(os.path.join(DATA, 'towers.tsv'))
        cls.towers = mm.tower_boxes(sites, 1.0, 2)
        cls.labels = mm.place_labels(shipped_places(), cls.towers, maplabels.Glyphs(),
                                     (mapgrid.MAP_W, mapgrid.MAP_H), (mapgrid.TILE_W, mapgrid.TILE_H), 1.0,
                                     keep_clear=placenames.CAPITAL)

    def test_every_capital_named_tokyo_once(self):
        capitals = [label.text for label in self.labels if label.rank == placenames.CAPITAL]
        self.assertEqual(len(capitals), 47)
        self.assertEqual(capitals.count('東京'), 1)
        texts = [label.text for label in self.labels]
        for ward in ('千代田区', '新宿区', '中央区'):
            self.assertNotIn(ward, texts)

    def test_no_name_covers_a_tower_a_mark_or_another_name(self):
        boxes = [label.box for label in self.labels]
        marks = [label.mark for label in self.labels if label.mark]
        grid = maplabels.Occupied()
        for box in self.towers + marks:
            grid.add(box)
        for i, box in enumerate(boxes):
            self.assertFalse(grid.hits(box), self.labels[i])
            grid.add(box)
        self.assertGreater(len(boxes), 500)

    def test_no_name_crosses_a_tile_edge(self):
        for label in self.labels:
            self.assertIsNotNone(maplabels.tile_of(label.box, mapgrid.TILE_W, mapgrid.TILE_H), label)

    def test_tower_marks_stay_whole_in_the_shipped_file(self):
        # Tower marks are drawn before the names, so a name over one would show here.
        for box in self.towers:
            for y in range(box[1], box[3]):
                for x in range(box[0], box[2]):
                    edge = x in (box[0], box[2] - 1) or y in (box[1], box[3] - 1)
                    if SHIPPED.at(x, y) not in ((mm.CITY_EDGE, mm.CITY) if edge else (mm.CITY,)):
                        # Another tower's mark may overlap this one.
                        self.assertTrue(any(maplabels.overlaps((x, y, x + 1, y + 1), t) and t != box
                                            for t in self.towers), (box, x, y, SHIPPED.at(x, y)))


if __name__ == '__main__':
    unittest.main()
