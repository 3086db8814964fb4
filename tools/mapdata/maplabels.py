"""Place-name labels: a small mark at the place with its name beside it,
black on a one-pixel light halo, in IPA Gothic without anti-aliasing (so the
map is the same bytes on every machine).

Labels are placed in rank order, each at a spot beside its mark that covers
no tower mark, no other mark and no other label, and that lies whole inside
the tile of its place: any tile edge can be the edge of the map view, and a
name cut there cannot be read."""
from PIL import Image, ImageDraw, ImageFont

FONT = '/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf'
SIZE = 12
MARK_HALF = 2   # a place mark is 5 x 5 pixels
GAP = 1         # between a mark and its name
CLEAR = 1       # between a name and any other name or mark, so that neighbours do not run together


class Glyphs:
    """Text rendered once per name: the pixels of the letters and of the halo
    around them, relative to the label's top-left corner."""

    def __init__(self, size=SIZE):
        self.font = ImageFont.truetype(FONT, size)
        self.cache = {}

    def render(self, text):
        """(width, height, letter pixels, halo pixels) of a name."""
        if text not in self.cache:
            left, top, right, bottom = self.font.getbbox(text)
            margin = 4  # room for whatever the outline box leaves out, and the halo
            w, h = right - left + 2 * margin, bottom - top + 2 * margin
            image = Image.new('1', (w, h), 0)
            draw = ImageDraw.Draw(image)
            draw.fontmode = '1'
            draw.text((margin - left, margin - top), text, font=self.font, fill=1)
            ink = {(x, y) for y in range(h) for x in range(w) if image.getpixel((x, y))}
            halo = {(x + dx, y + dy) for x, y in ink for dx in (-1, 0, 1) for dy in (-1, 0, 1)} - ink
            x0, y0 = min(x for x, _ in halo), min(y for _, y in halo)
            x1, y1 = max(x for x, _ in halo) + 1, max(y for _, y in halo) + 1
            self.cache[text] = (x1 - x0, y1 - y0, sorted((x - x0, y - y0) for x, y in ink),
                                sorted((x - x0, y - y0) for x, y in halo))
        return self.cache[text]


def overlaps(a, b):
    """Boxes are (left, top, right, bottom), right and bottom exclusive."""
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def union(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def inflate(box, by):
    return (box[0] - by, box[1] - by, box[2] + by, box[3] + by)


def box_around(x, y, half):
    return (x - half, y - half, x + half + 1, y + half + 1)


class Occupied:
    """Boxes already taken, bucketed for quick overlap tests."""
    CELL = 32

    def __init__(self):
        self.cells = {}

    def _keys(self, box):
        for cy in range(box[1] // self.CELL, (box[3] - 1) // self.CELL + 1):
            for cx in range(box[0] // self.CELL, (box[2] - 1) // self.CELL + 1):
                yield cx, cy

    def add(self, box):
        for key in self._keys(box):
            self.cells.setdefault(key, []).append(box)

    def hits(self, box, ignore=()):
        return any(overlaps(box, other) and other not in ignore
                   for key in self._keys(box) for other in self.cells.get(key, ()))


def candidates(anchor, w, h):
    """Spots for a w x h label beside an anchor box, in order of preference:
    right, left, above, below, then the same sides slid along the anchor."""
    left, top, right, bottom = anchor
    cy = (top + bottom) // 2 - h // 2
    cx = (left + right) // 2 - w // 2
    east, west = right + GAP, left - GAP - w
    north, south = top - GAP - h, bottom + GAP
    spots = [(east, cy), (west, cy), (cx, north), (cx, south)]
    for slide in (h // 2, h):
        spots += [(east, cy - slide), (east, cy + slide), (west, cy - slide), (west, cy + slide)]
    for slide in (w // 2, w):
        spots += [(cx + slide, north), (cx - slide, north), (cx + slide, south), (cx - slide, south)]
    return [(x, y, x + w, y + h) for x, y in spots]


def tile_of(box, tile_w, tile_h):
    """(column, row) of the one tile holding a box, or None when a tile edge cuts it."""
    col, row = box[0] // tile_w, box[1] // tile_h
    if box[0] < 0 or box[1] < 0 or (box[2] - 1) // tile_w != col or (box[3] - 1) // tile_h != row:
        return None
    return col, row


class Label:
    def __init__(self, rank, text, mark, box):
        self.rank, self.text, self.mark, self.box = rank, text, mark, box

    def __repr__(self):
        return 'Label(%r, %r, mark=%r, box=%r)' % (self.rank, self.text, self.mark, self.box)


def place(places, tower_boxes, glyphs, size, tile, keep_clear=None, cost=None):
    """Labels for places = [(rank, text, x, y)] in pixels of a canvas of the
    given size cut into tiles of the given size, none covering a tower box.
    A place whose mark would fall on a tower mark is named beside the tower
    mark instead of getting a mark of its own. Places that fit nowhere are
    left out. The marks of the places of rank keep_clear or higher are kept
    clear of every name from the start, not only of the names placed after
    them. With cost, a function of a box, the free spot of least cost is
    taken rather than the first."""
    width, height = size
    tile_w, tile_h = tile
    taken = Occupied()
    for box in tower_boxes:
        taken.add(box)
    reserved = set()
    if keep_clear is not None:
        reserved = {box_around(x, y, MARK_HALF) for rank, _, x, y in places if rank <= keep_clear}
        for box in sorted(reserved):
            taken.add(box)
    labels = []
    for rank, text, x, y in places:
        mark = box_around(x, y, MARK_HALF)
        if mark[0] < 0 or mark[1] < 0 or mark[2] > width or mark[3] > height:
            continue
        under = [t for t in tower_boxes if overlaps(mark, t)]
        anchor = mark
        for t in under:
            anchor = union(anchor, t)
        if taken.hits(mark, ignore=under + ([mark] if mark in reserved else [])):
            continue
        w, h = glyphs.render(text)[:2]
        home = (x // tile_w, y // tile_h)
        free = [box for box in candidates(anchor, w, h)
                # The name stays whole on the tile of its place; a mark may be cut as tower marks are.
                if box[2] <= width and box[3] <= height and tile_of(box, tile_w, tile_h) == home
                and not taken.hits(inflate(box, CLEAR))]
        if not free:
            continue
        box = min(free, key=cost) if cost else free[0]
        own_mark = None if under else mark
        if own_mark and own_mark not in reserved:
            taken.add(own_mark)
        taken.add(box)
        labels.append(Label(rank, text, own_mark, box))
    return labels


def draw(canvas, labels, glyphs, ink, halo, mark_edge, mark_fill):
    """Paints the marks and names of placed labels into the canvas."""
    for label in labels:
        if label.mark:
            left, top, right, bottom = label.mark
            for y in range(top, bottom):
                for x in range(left, right):
                    edge = x in (left, right - 1) or y in (top, bottom - 1)
                    canvas.pixels[y * canvas.width + x] = mark_edge if edge else mark_fill[label.rank]
        _, _, letters, around = glyphs.render(label.text)
        for colour, points in ((halo, around), (ink, letters)):
            for dx, dy in points:
                canvas.pixels[(label.box[1] + dy) * canvas.width + label.box[0] + dx] = colour
