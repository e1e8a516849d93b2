"""An independent check of a conversion: ezdxf reads the source drawing and
the output, and each source polyline's path is compared both ways with the
output entities made from it (the report JSON says which: firstEntity and
entitiesOut), so that carried entities play no part. Every vertex, and a
point every STEP along each path, is measured against the other path. The
SPLINE and ELLIPSE entities the report lists (the run converted them) are
compared alike, as ezdxf flattens them, matched by kind and start point.

    two_way_check.py SOURCE OUTPUT REPORT_JSON LIMIT STEP

Prints "polylines N matched M largest D", with curves "curves N matched M
largest D" and the entities out of each curve in report order ("elements
SPLINE LINE 3 ARC 1 CIRCLE 0", ...), and one "FAR ..." line for every
polyline or curve farther apart than LIMIT + STEP, one "GAP ..." line for a
curve whose elements do not join end to end; exit status 1 when there is
one, 3 when ezdxf is missing. Where the report says each path was written as
one polyline, that polyline is the path's one entity out."""
import io
import json
import math
import sys

try:
    import ezdxf
    from ezdxf import path as ezpath
    from ezdxf import recover
    from ezdxf.entities import factory
    from ezdxf.math import Matrix44, Vec3
except ImportError:
    sys.exit(3)


ENTITY_CODES = {6, 8, 48, 60, 62, 67, 370, 420, 440}


def with_spline_markers(text):
    """The drawing with subclass markers given to every SPLINE that lacks
    them (ezdxf refuses it, or recovers it without its degree), and the
    version that has SPLINE where the header names none."""
    lines = text.splitlines()
    pairs = [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]
    out, i = [], 0
    while i < len(pairs):
        out.append(pairs[i])
        j = i + 1
        while j < len(pairs) and pairs[j][0] != "0":
            j += 1
        own = pairs[i + 1:j]
        if pairs[i] == ("0", "SPLINE") and not any(c == "100" for c, _v in own):
            code = lambda p: int(p[0]) if p[0].lstrip("-").isdigit() else -1
            own = ([p for p in own if code(p) in (5, 330)] + [("100", "AcDbEntity")] +
                   [p for p in own if code(p) in ENTITY_CODES] + [("100", "AcDbSpline")] +
                   [p for p in own if code(p) not in ENTITY_CODES | {5, 330}])
        out += own
        i = j
    if not any(p == ("9", "$ACADVER") for p in pairs):
        out = [("0", "SECTION"), ("2", "HEADER"), ("9", "$ACADVER"), ("1", "AC1015"), ("0", "ENDSEC")] + out
    return "\n".join(f"{c}\n{v}" for c, v in out) + "\n"


def read(name):
    try:
        return ezdxf.readfile(name)
    except (ezdxf.DXFStructureError, KeyError):
        pass
    try:
        with open(name, encoding="utf-8", errors="replace") as f:
            return ezdxf.read(io.StringIO(with_spline_markers(f.read())))
    except Exception:
        return recover.readfile(name)[0]


def flat(entity, tolerance):
    """The entity's path in WCS as points, within `tolerance` of its curves."""
    if isinstance(entity, PlacedCurve) or entity.dxftype() in ("SPLINE", "ELLIPSE"):
        return [(v.x, v.y) for v in entity.flattening(tolerance)]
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


def copied(e):
    """A copy of a block entity to place; one whose extension dictionary holds
    objects ezdxf does not know is made anew from its attributes (and a
    spline's points)."""
    try:
        return e.copy()
    except ezdxf.DXFTypeError:
        c = factory.new(e.dxftype(), dxfattribs=e.dxfattribs(drop={"handle", "owner"}))
        if e.dxftype() == "SPLINE":
            c.control_points, c.knots, c.weights, c.fit_points = (
                e.control_points, e.knots, e.weights, e.fit_points)
        return c


class PlacedCurve:
    """A block's SPLINE or ELLIPSE where a reference draws it: flattened in
    the block and its points mapped, which is exact, where ezdxf's own
    placing of an ellipse moves it by some thousandths."""

    def __init__(self, entity, matrix):
        self.entity, self.matrix = entity, matrix

    def dxftype(self):
        return self.entity.dxftype()

    def flattening(self, distance):
        m = self.matrix
        scale = max(Vec3(m.transform_direction(Vec3(1, 0, 0))).magnitude,
                    Vec3(m.transform_direction(Vec3(0, 1, 0))).magnitude, 1e-300)
        return [m.transform(v) for v in self.entity.flattening(distance / scale)]


def placed(doc, insert):
    """The entities a reference draws, every cell of an array. A placed copy
    of a nested reference belongs to no document: its block is looked up by
    name and its base point taken off here."""
    cells = list(insert.multi_insert()) if insert.mcount > 1 else [insert]
    for cell in cells:
        block = doc.blocks.get(cell.dxf.name)
        if block is None:
            continue
        m = cell.matrix44()
        if cell.block() is None:
            b = block.block.dxf.base_point
            m = Matrix44.translate(-b.x, -b.y, -b.z) @ m
        for e in block:
            if e.dxftype() in ("SPLINE", "ELLIPSE"):
                yield PlacedCurve(e, m)
                continue
            try:
                c = copied(e)
                c.transform(m)
            except Exception:
                continue
            yield c


def curves(doc):
    """Every SPLINE and ELLIPSE the model space draws, in drawing order."""
    found = []

    def visit(entities):
        for e in entities:
            kind = e.dxftype()
            if kind in ("SPLINE", "ELLIPSE"):
                found.append(e)
            elif kind == "INSERT":
                visit(placed(doc, e))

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


def compared(src, out, limit, step):
    """The larger distance of the two ways, where it lies and on which side."""
    cell = limit + step
    there, at_there = farthest(src, Grid(out, cell), step)
    back, at_back = farthest(out, Grid(src, cell), step)
    return (there, at_there, "source") if there >= back else (back, at_back, "output")


def ends(e):
    if e.dxftype() == "LINE":
        return [(e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)]
    if e.dxftype() == "ARC":
        return [(p.x, p.y) for p in (e.start_point, e.end_point)]
    return []


def joined(entities):
    """Whether each element ends where the next starts (an arc runs either way),
    to within the output's 6 decimals."""
    for a, b in zip(entities, entities[1:]):
        pairs = [math.dist(p, q) for p in ends(a) for q in ends(b)]
        if pairs and min(pairs) > 1e-5:
            return False
    return True


def check_curves(doc, drawing, out_entities, limit, step, tolerance):
    """The curves of the report against ezdxf's flattening of the source's."""
    listed = drawing.get("curves")
    if listed is None:
        return []
    sources = []
    for e in curves(doc):
        try:
            points = flat(e, tolerance)
        except Exception:
            continue  # one ezdxf cannot evaluate: the report leaves it out too
        if points:
            sources.append((e.dxftype(), points))
    matched, largest, far = 0, 0.0, []
    for c in listed:
        s = c["start"]
        near = [k for k, (kind, pts) in enumerate(sources)
                if kind == c["kind"] and math.hypot(pts[0][0] - s["x"], pts[0][1] - s["y"]) <= 1e-6 * (1 + abs(s["x"]) + abs(s["y"]))]
        made = c["entitiesOut"]
        print("elements", c["kind"], " ".join(f"{k} {made[k]}" for k in ("LINE", "ARC", "CIRCLE")))
        if not near or "firstEntity" not in c:
            continue
        src = [sources.pop(near[0])[1]]
        first = c["firstEntity"] - 1
        mine = out_entities[first:first + (1 if drawing.get("asPolylines") else sum(made.values()))]
        out = [flat(e, tolerance) for e in mine]
        matched += 1
        if not joined(mine):
            far.append(f"GAP curve {c['number']}: its elements do not join end to end")
        d, at, side = compared(src, out, limit, step)
        largest = max(largest, d)
        if d > limit + step:
            far.append(f"FAR curve {c['number']} {d} on the {side} at {at}")
    print("curves", len(listed), "matched", matched, "largest", largest)
    return far


def main():
    source, output, report, limit, step = sys.argv[1:6]
    limit, step = float(limit), float(step)
    tolerance = step / 100
    drawing = json.load(open(report))["drawings"][0]
    kinds = ("LINE", "ARC", "CIRCLE") + (("POLYLINE", "LWPOLYLINE") if drawing.get("asPolylines") else ())
    out_entities = [e for e in read(output).modelspace() if e.dxftype() in kinds]
    source_doc = read(source)
    by_start = {}
    for e in polylines(source_doc):
        points = polyline_path(e, tolerance)
        if points:
            key = (vertex_count(e), round(points[0][0], 6), round(points[0][1], 6))
            by_start.setdefault(key, []).append(points)
    matched, largest, far = 0, 0.0, []
    for p in drawing["polylines"]:
        if p["vertices"] < 2 or "firstVertex" not in p:
            continue
        key = (p["vertices"], round(p["firstVertex"]["x"], 6), round(p["firstVertex"]["y"], 6))
        if not by_start.get(key):
            continue
        src = [by_start[key].pop(0)]
        count = 1 if drawing.get("asPolylines") else sum(p["entitiesOut"].values())
        first = p["firstEntity"] - 1
        out = [flat(e, tolerance) for e in out_entities[first:first + count]]
        matched += 1
        d, at, side = compared(src, out, limit, step)
        largest = max(largest, d)
        if d > limit + step:
            far.append(f"FAR polyline {p['number']} {d} on the {side} at {at}")
    print("polylines", len(drawing["polylines"]), "matched", matched, "largest", largest)
    far += check_curves(source_doc, drawing, out_entities, limit, step, tolerance)
    if drawing.get("asPolylines"):
        made = sum(1 for e in out_entities if e.dxftype() in ("POLYLINE", "LWPOLYLINE"))
        if made != drawing["totals"]["pathPolylines"]:
            far.append(f"COUNT {made} polylines out for {drawing['totals']['pathPolylines']} paths converted")
    for line in far:
        print(line)
    sys.exit(1 if far else 0)


main()
