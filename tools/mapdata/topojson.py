"""Reads TopoJSON: arcs decoded to (lon, lat) points, polygons as rings of
points, and how often each arc is used (an arc two polygons share is the
border between them; one used once is an outer edge)."""
import json


def load(path):
    with open(path, encoding='utf-8') as f:
        return json.load(f)


def arcs(topo):
    """Every arc as a list of (lon, lat), the quantised deltas undone."""
    transform = topo.get('transform')
    if transform is None:
        return [[tuple(p[:2]) for p in arc] for arc in topo['arcs']]
    (sx, sy), (tx, ty) = transform['scale'], transform['translate']
    decoded = []
    for arc in topo['arcs']:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * sx + tx, y * sy + ty))
        decoded.append(points)
    return decoded


def polygons(geometry):
    """The polygons of a geometry, each a list of rings of arc indices."""
    if geometry['type'] == 'Polygon':
        return [geometry['arcs']]
    if geometry['type'] == 'MultiPolygon':
        return geometry['arcs']
    return []


def ring(decoded, indices):
    """The points of a ring; a negative index ~i is arc i reversed."""
    points = []
    for i in indices:
        a = decoded[i] if i >= 0 else decoded[~i][::-1]
        points.extend(a if not points else a[1:])
    return points


def arc_uses(geometries):
    """{arc index: how many times the geometries' rings use it}."""
    uses = {}
    for geometry in geometries:
        for polygon in polygons(geometry):
            for indices in polygon:
                for i in indices:
                    key = i if i >= 0 else ~i
                    uses[key] = uses.get(key, 0) + 1
    return uses
