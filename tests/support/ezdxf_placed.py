"""Prints what an independent DXF reader (ezdxf) draws for the block
references of a drawing's model space: one line per LINE, ARC, CIRCLE and
POLYLINE, with numbers as repr() gives them. Exit status 3 when ezdxf is
missing."""
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)

def cells(insert):
    if insert.dxftype() == "INSERT" and insert.mcount > 1:
        return list(insert.multi_insert())
    return [insert]


def placed(insert, out):
    for cell in cells(insert):
        for e in cell.virtual_entities():
            kind = e.dxftype()
            if kind == "INSERT":
                placed(e, out)
            elif kind == "LINE":
                s, t = e.dxf.start, e.dxf.end
                out.append(f"LINE {s.x!r} {s.y!r} {t.x!r} {t.y!r}")
            elif kind == "ARC":
                c = e.dxf.center
                out.append(f"ARC {c.x!r} {c.y!r} {e.dxf.radius!r} {e.dxf.start_angle!r} {e.dxf.end_angle!r}")
            elif kind == "CIRCLE":
                c = e.dxf.center
                out.append(f"CIRCLE {c.x!r} {c.y!r} {e.dxf.radius!r}")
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
        doc, _ = recover.readfile(sys.argv[1])
    out = []
    for insert in doc.modelspace().query("INSERT"):
        placed(insert, out)
    print("\n".join(out))


main()
