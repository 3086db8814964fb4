"""Reads GSHHG's binned full-resolution files (Debian's gmt-gshhg-full):
lake polygons and river lines within a box of whole degrees.

The files cut every shoreline into pieces per one-degree bin, each point
stored as 16-bit offsets from its bin's south-west corner; a piece that
leaves a bin ends on the bin edge where the next piece of the same polygon
starts, so chaining pieces end to start rebuilds the polygon."""
import h5py

DIR = '/usr/share/gmt-gshhg'
LAKE = 2        # shoreline level: 1 land, 2 lake, 3 island in a lake, 4 pond
FULL = 65535    # offset units to a bin side


class _Binned:
    """An open binned file: the segments of the bins in a box, and their points."""

    def __init__(self, f):
        assert int(f['Bin_size_in_minutes'][0]) == 60, 'one-degree bins expected'
        self.f = f
        self.nx = int(f['N_bins_in_360_longitude_range'][0])
        self.first = f['Id_of_first_segment_in_a_bin'][:]
        self.count = f['N_segments_in_a_bin'][:]
        self.start = f['Id_of_first_point_in_a_segment'][:]
        self.lons = f['Relative_longitude_from_SW_corner_of_bin']
        self.lats = f['Relative_latitude_from_SW_corner_of_bin']

    def segments(self, box):
        """(segment, west, south) of every segment in the bins of box = (west, south, east, north)."""
        west, south, east, north = box
        for lat in range(south, north):
            for lon in range(west, east):
                b = (90 - lat - 1) * self.nx + lon
                for s in range(self.first[b], self.first[b] + self.count[b]):
                    yield s, lon, lat

    def points(self, segment, count, west, south):
        """A segment's points in whole offset units east and north of (0, 0)."""
        lo = int(self.start[segment])
        xs = self.lons[lo:lo + count].astype('int64') & 0xFFFF
        ys = self.lats[lo:lo + count].astype('int64') & 0xFFFF
        return [(west * FULL + int(x), south * FULL + int(y)) for x, y in zip(xs, ys)]


def _degrees(points):
    return [(x / FULL, y / FULL) for x, y in points]


def lakes(box, min_km2, path=DIR + '/binned_GSHHS_f.nc'):
    """[(GSHHG id, area in km², [ring of (lon, lat), ...]), ...] of the lakes of
    at least min_km2 with a piece in the box, largest first."""
    with h5py.File(path, 'r') as f:
        binned = _Binned(f)
        info = f['Embedded_npts_levels_exit_entry_for_a_segment'][:]
        ids = f['Id_of_GSHHS_ID'][:]
        area = f['The_km_squared_area_of_polygons'][:]
        pieces = {}
        for s, west, south in binned.segments(box):
            level, count = (int(info[s]) >> 6) & 7, int(info[s]) >> 9
            g = int(ids[s])
            if level == LAKE and area[g] >= min_km2:
                pieces.setdefault(g, []).append(binned.points(s, count, west, south))
        return [(g, float(area[g]), [_degrees(r) for r in _chain(pieces[g])])
                for g in sorted(pieces, key=lambda k: (-area[k], k))]


def _chain(pieces):
    """Closed rings from pieces that meet end to start."""
    by_start = {}
    for i, p in enumerate(pieces):
        by_start.setdefault(p[0], []).append(i)
    used = [False] * len(pieces)
    rings = []
    for i in range(len(pieces)):
        if used[i]:
            continue
        used[i] = True
        ring = list(pieces[i])
        while ring[-1] != ring[0]:
            following = [j for j in by_start.get(ring[-1], []) if not used[j]]
            if not following:
                break  # runs out of the box: closed straight across
            used[following[0]] = True
            ring.extend(pieces[following[0]][1:])
        rings.append(ring)
    return rings


def rivers(box, levels, path=DIR + '/binned_river_f.nc'):
    """[(level, [(lon, lat), ...]), ...]: the river lines of the given levels
    (1 double-lined, 2 permanent major, 3 additional major, 4 additional)."""
    with h5py.File(path, 'r') as f:
        binned = _Binned(f)
        level = f['Hierarchial_level_of_a_segment'][:]
        count = f['N_points_for_a_segment'][:]
        return [(int(level[s]), _degrees(binned.points(s, int(count[s]), west, south)))
                for s, west, south in binned.segments(box) if int(level[s]) in levels]
