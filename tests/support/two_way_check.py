"""An independent check of a conversion: ezdxf reads the source drawing and
the output, and each source polyline's path is compared both ways with the
output entities made from it (the report JSON says which: firstEntity and
entitiesOut), so that carried entities play no part. Every vertex, and a
point every STEP along each path, is measured against the other path.

    two_way_check.py SOURCE OUTPUT REPORT_JSON LIMIT STEP

Prints "polylines N matched M largest D" and one "FAR ..." line for every
polyline farther apart than LIMIT + STEP; exit status 1 when there is one,
3 when ezdxf is missing."""
import json
import math
import sys

try:
    import ezdxf
    from ezdxf import path as ezpath
    from ezdxf import recover
    from ezdxf.math import Vec3
except ImportError:
    sys.exit(3)


def read(name):
    try:
        return ezdxf.readfile(name)
    except (ezdxf.DXFStructureError, KeyError):
        return recover.readfile(name)[0]


def flat(entity, tolerance):
    """The entity's path in WCS as points, within `tolerance` of its curves."""
    return [(v.x, v.y) for v in ezpath.make_path(entity).flattening(tolerance)]


def arc_points(a, b, bulge, tolerance):
    """The points of a bulge segment from a to b, within `tolerance` of its arc."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    chord = math.hypot(dx, dy)
    if bulge == 0 or chord == 0:
        return [b]
    sweep = 4 * math.atan(bulge)
    r = chord / (2 * math.sin(abs(sweep) / 2))
    offset = (1 - bulge * bulge) / (4 * bulge)
    cx, cy = a[0] + dx / 2 - offset * dy, a[1] + dy / 2 + offset * dx
    a0 = math.atan2(a[1] - cy, a[0] - cx)
    step = 2 * math.acos(max(-1.0, 1 - tolerance / r)) if tolerance < r else math.pi / 2
    n = max(2, math.ceil(abs(sweep) / max(step, 1e-9)))
    return [(cx + r * math.cos(a0 + sweep * k / n), cy + r * math.sin(a0 + sweep * k / n)) for k in range(1, n)] + [b]


def polyline_path(e, tolerance):
    """The path a drawing program draws for a POLYLINE: its vertices but the
    control points of a spline frame, bent by their bulges, closed when it is."""
    ocs = e.ocs()
    vertices, last = [], None
    for v in e.vertices:
        if v.dxf.flags & 16:
            continue
        p = v.dxf.location
        # A repeated vertex counts once, with the bulge of the copy read last.
        if (p.x, p.y) == last:
            vertices.pop()
        vertices.append(((p.x, p.y), v.dxf.get("bulge", 0.0)))
        last = (p.x, p.y)
    if e.is_closed and vertices and vertices[0][0] != vertices[-1][0]:
        vertices.append((vertices[0][0], 0.0))
    points = [vertices[0][0]] if vertices else []
    for (a, bulge), (b, _) in zip(vertices, vertices[1:]):
        points += arc_points(a, b, bulge, tolerance)
    if e.is_2d_polyline:
        z = e.dxf.elevation.z if e.dxf.hasattr("elevation") else 0.0
        points = [(Vec3(w).x, Vec3(w).y) for w in ocs.points_to_wcs([(x, y, z) for x, y in points])]
    return points


def polylines(doc):
    """Every POLYLINE the model space draws, its own and those block references place."""
    found = []

    def visit(entities):
        for e in entities:
            kind = e.dxftype()
            if kind == "POLYLINE" and not (e.is_polygon_mesh or e.is_poly_face_mesh):
                found.append(e)
            elif kind == "INSERT":
                cells = list(e.multi_insert()) if e.mcount > 1 else [e]
                for cell in cells:
                    visit(cell.virtual_entities())

    visit(doc.modelspace())
    return found


def vertex_count(e):
    count, last = 0, None
    for v in e.vertices:
        if v.dxf.flags & 16:
            continue
        p = (v.dxf.location.x, v.dxf.location.y)
        if p != last:
            count += 1
        last = p
    return count


def segments_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / ll))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


class Grid:
    """The segments of some paths, by cells as large as the farthest distance that passes."""

    def __init__(self, paths, cell):
        self.cell = cell
        self.cells = {}
        for points in paths:
            for a, b in zip(points, points[1:] or points):
                x0, x1 = sorted((a[0], b[0]))
                y0, y1 = sorted((a[1], b[1]))
                for i in range(math.floor(x0 / cell), math.floor(x1 / cell) + 1):
                    for j in range(math.floor(y0 / cell), math.floor(y1 / cell) + 1):
                        self.cells.setdefault((i, j), []).append((a[0], a[1], b[0], b[1]))

    def nearest(self, x, y):
        """The distance to the nearest segment (infinity beyond a cell) and that segment."""
        i, j = math.floor(x / self.cell), math.floor(y / self.cell)
        best, near = math.inf, None
        for di in (-1, 0, 1):
            for dj in (-1, 0, 1):
                for s in self.cells.get((i + di, j + dj), ()):
                    d = segments_distance(x, y, *s)
                    if d < best:
                        best, near = d, s
        return (best, near) if best <= self.cell else (math.inf, None)


def samples(points, step):
    for a, b in zip(points, points[1:]):
        n = max(1, math.ceil(math.hypot(b[0] - a[0], b[1] - a[1]) / step))
        for k in range(n):
            yield a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n
    if points:
        yield points[-1]


def farthest(paths, grid, step):
    # A point as near as the farthest found to the segment nearest the last
    # point cannot be the farthest: the grid is asked only for the others.
    worst, at, near = 0.0, None, None
    for points in paths:
        for x, y in samples(points, step):
            if near is not None and segments_distance(x, y, *near) <= worst:
                continue
            d, near = grid.nearest(x, y)
            if d > worst:
                worst, at = d, (x, y)
    return worst, at


def main():
    source, output, report, limit, step = sys.argv[1:6]
    limit, step = float(limit), float(step)
    tolerance = step / 100
    out_entities = [e for e in read(output).modelspace() if e.dxftype() in ("LINE", "ARC", "CIRCLE")]
    by_start = {}
    for e in polylines(read(source)):
        points = polyline_path(e, tolerance)
        if points:
            key = (vertex_count(e), round(points[0][0], 6), round(points[0][1], 6))
            by_start.setdefault(key, []).append(points)
    drawing = json.load(open(report))["drawings"][0]
    matched, largest, far = 0, 0.0, []
    for p in drawing["polylines"]:
        if p["vertices"] < 2 or "firstVertex" not in p:
            continue
        key = (p["vertices"], round(p["firstVertex"]["x"], 6), round(p["firstVertex"]["y"], 6))
        if not by_start.get(key):
            continue
        src = [by_start[key].pop(0)]
        count = sum(p["entitiesOut"].values())
        first = p["firstEntity"] - 1
        out = [flat(e, tolerance) for e in out_entities[first:first + count]]
        matched += 1
        cell = limit + step
        there, at_there = farthest(src, Grid(out, cell), step)
        back, at_back = farthest(out, Grid(src, cell), step)
        d, at, side = (there, at_there, "source") if there >= back else (back, at_back, "output")
        largest = max(largest, d)
        if d > limit + step:
            far.append(f"FAR polyline {p['number']} {d} on the {side} at {at}")
    print("polylines", len(drawing["polylines"]), "matched", matched, "largest", largest)
    for line in far:
        print(line)
    sys.exit(1 if far else 0)


main()
