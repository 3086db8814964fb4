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


def _bins(f, box):
    """(bin index, west, south) of the bins in box = (west, south, east, north)."""
    size = int(f['Bin_size_in_minutes'][0])
    assert size == 60, 'one-degree bins expected'
    nx = int(f['N_bins_in_360_longitude_range'][0])
    west, south, east, north = box
    for lat in range(south, north):
        for lon in range(west, east):
            yield (90 - lat - 1) * nx + lon, lon, lat


def _points(lons, lats, first, count, west, south):
    """A piece's points in whole offset units from (0, 0) east, (0, 0) north."""
    xs = lons[first:first + count].astype('int64') & 0xFFFF
    ys = lats[first:first + count].astype('int64') & 0xFFFF
    return [(west * FULL + int(x), south * FULL + int(y)) for x, y in zip(xs, ys)]


def _degrees(points):
    return [(x / FULL, y / FULL) for x, y in points]


def lakes(box, min_km2, path=DIR + '/binned_GSHHS_f.nc'):
    """[(GSHHG id, area in km², [ring of (lon, lat), ...]), ...] of the lakes of
    at least min_km2 with a piece in the box, largest first."""
    with h5py.File(path, 'r') as f:
        first_seg = f['Id_of_first_segment_in_a_bin'][:]
        n_seg = f['N_segments_in_a_bin'][:]
        info = f['Embedded_npts_levels_exit_entry_for_a_segment'][:]
        start = f['Id_of_first_point_in_a_segment'][:]
        ids = f['Id_of_GSHHS_ID'][:]
        area = f['The_km_squared_area_of_polygons'][:]
        lons = f['Relative_longitude_from_SW_corner_of_bin']
        lats = f['Relative_latitude_from_SW_corner_of_bin']
        pieces = {}
        for b, west, south in _bins(f, box):
            for s in range(first_seg[b], first_seg[b] + n_seg[b]):
                level, count = (int(info[s]) >> 6) & 7, int(info[s]) >> 9
                g = int(ids[s])
                if level != LAKE or area[g] < min_km2:
                    continue
                lo, hi = int(start[s]), int(start[s]) + count
                pieces.setdefault(g, []).append(_points(lons[lo:hi], lats[lo:hi], 0, count, west, south))
        result = []
        for g in sorted(pieces, key=lambda k: (-area[k], k)):
            result.append((g, float(area[g]), [_degrees(r) for r in _chain(pieces[g])]))
        return result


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
    result = []
    with h5py.File(path, 'r') as f:
        first_seg = f['Id_of_first_segment_in_a_bin'][:]
        n_seg = f['N_segments_in_a_bin'][:]
        level = f['Hierarchial_level_of_a_segment'][:]
        start = f['Id_of_first_point_in_a_segment'][:]
        count = f['N_points_for_a_segment'][:]
        lons = f['Relative_longitude_from_SW_corner_of_bin']
        lats = f['Relative_latitude_from_SW_corner_of_bin']
        for b, west, south in _bins(f, box):
            for s in range(first_seg[b], first_seg[b] + n_seg[b]):
                if int(level[s]) not in levels:
                    continue
                lo, n = int(start[s]), int(count[s])
                result.append((int(level[s]), _degrees(_points(lons[lo:lo + n], lats[lo:lo + n], 0, n, west, south))))
    return result
