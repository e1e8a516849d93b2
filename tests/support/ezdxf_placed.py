"""Prints what an independent DXF reader (ezdxf) draws for the block
references of a drawing's model space: one line per LINE, ARC, CIRCLE and
POLYLINE, with numbers as repr() gives them. Exit status 3 when ezdxf is
missing."""
import sys

try:
    import ezdxf
    from ezdxf.entities import factory
    from ezdxf.math import Matrix44
except ImportError:
    sys.exit(3)

DOC = None


def cells(insert):
    if insert.dxftype() == "INSERT" and insert.mcount > 1:
        return list(insert.multi_insert())
    return [insert]


def copied(e):
    """A copy of a block entity to place; ezdxf cannot copy one whose extension
    dictionary holds objects it does not know, and its own placing then passes
    the entity over, so such an entity is copied without the dictionary."""
    try:
        return e.copy()
    except ezdxf.DXFTypeError:
        return factory.new(e.dxftype(), dxfattribs=e.dxfattribs(drop={"handle", "owner"}))


def virtual(cell):
    # A placed copy of a nested reference belongs to no document: its block
    # is looked up by name, and its base point is taken off here.
    block = DOC.blocks.get(cell.dxf.name)
    if block is None:
        return
    m = cell.matrix44()
    if cell.block() is None:
        b = block.block.dxf.base_point
        m = Matrix44.translate(-b.x, -b.y, -b.z) @ m
    for e in block:
        if e.dxftype() not in ("INSERT", "LINE", "ARC", "CIRCLE", "POLYLINE"):
            continue
        c = copied(e)
        c.transform(m)
        yield c


def world_circle(e):
    c = e.dxf.center
    z = e.dxf.extrusion
    return (-c.x if z.z < 0 else c.x), c.y


def world_arc(e):
    """Centre and angles in the world: a mirrored placement gives arcs and
    circles seen from below (extrusion 0, 0, -1), whose x and sense flip."""
    c = e.dxf.center
    start, end = e.dxf.start_angle, e.dxf.end_angle
    z = e.dxf.extrusion
    if z.z < 0 and abs(z.x) < 1e-12 and abs(z.y) < 1e-12:
        return -c.x, c.y, (180.0 - end) % 360.0, (180.0 - start) % 360.0
    return c.x, c.y, start, end


def placed(insert, out):
    for cell in cells(insert):
        for e in virtual(cell):
            kind = e.dxftype()
            if kind == "INSERT":
                placed(e, out)
            elif kind == "LINE":
                s, t = e.dxf.start, e.dxf.end
                out.append(f"LINE {s.x!r} {s.y!r} {t.x!r} {t.y!r}")
            elif kind == "ARC":
                x, y, start, end = world_arc(e)
                out.append(f"ARC {x!r} {y!r} {e.dxf.radius!r} {start!r} {end!r}")
            elif kind == "CIRCLE":
                x, y = world_circle(e)
                out.append(f"CIRCLE {x!r} {y!r} {e.dxf.radius!r}")
            elif kind == "POLYLINE":
                # Consecutive equal vertices count once, as the reader counts
                # them, with the bulge of the copy read last.
                points, last = [], None
                for v in e.vertices:
                    p = v.dxf.location
                    if last is not None and (p.x, p.y) == last:
                        points.pop()
                    points.append(f"{p.x!r},{p.y!r},{v.dxf.get('bulge', 0.0)!r}")
                    last = (p.x, p.y)
                out.append("POLYLINE " + " ".join(points))


def main():
    try:
        doc = ezdxf.readfile(sys.argv[1])
    except (ezdxf.DXFStructureError, KeyError):
        # Old drawings that the strict loader refuses; the same entities.
        from ezdxf import recover
        try:
            doc, _ = recover.readfile(sys.argv[1])
        except ezdxf.DXFStructureError:
            # Entities it cannot load at all (a SPLINE without its subclass
            # marker): nothing to compare unless the drawing places blocks.
            with open(sys.argv[1], "rb") as f:
                if b"INSERT" in f.read():
                    raise
            return
    global DOC
    DOC = doc
    out = []
    for insert in doc.modelspace().query("INSERT"):
        placed(insert, out)
    print("\n".join(out))


main()
