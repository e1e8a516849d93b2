"""Prints what an independent DXF reader (ezdxf) evaluates for the SPLINE and
ELLIPSE entities of a drawing's model space: one line per entity, its kind
and then the points at N + 1 evenly spaced parameters from its start to its
end (x y z each, as repr() gives them). Usage: ezdxf_curves.py DRAWING N.
Exit status 3 when ezdxf is missing."""
import sys

try:
    import ezdxf
except ImportError:
    sys.exit(3)


def spline_points(e, n):
    curve = e.construction_tool()
    knots, p, count = curve.knots(), curve.degree, curve.count
    a, b = knots[p], knots[count]
    return [curve.point(a + (b - a) * i / n) for i in range(n + 1)]


def ellipse_points(e, n):
    curve = e.construction_tool()
    a, span = curve.start_param, curve.param_span
    return list(curve.vertices([a + span * i / n for i in range(n + 1)]))


def main():
    doc = ezdxf.readfile(sys.argv[1])
    n = int(sys.argv[2])
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "SPLINE":
            points = spline_points(e, n)
        elif kind == "ELLIPSE":
            points = ellipse_points(e, n)
        else:
            continue
        print(kind + " " + " ".join(f"{p.x!r} {p.y!r} {p.z!r}" for p in points))


main()
