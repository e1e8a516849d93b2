# Drawings for the tests of the kept output, made and described by ezdxf:
#   kept_fixture.py make <path> R12|R2000 [<$HANDSEED>]
#   kept_fixture.py make-3d <path>
#   kept_fixture.py make-data <path>
#   kept_fixture.py make-curves <path>
#   kept_fixture.py make-paths <path>
#   kept_fixture.py paths <path>
#   kept_fixture.py describe <path>
#   kept_fixture.py entities <path>
# The drawing: layers "CUT" (red) and "ENGRAVE" (blue), a text on each, a
# block "RING" whose outline is a polyline of 48 short segments, drawn by two
# references, a curved polyline of its own in model space, and a hatch (an
# R12 drawing holds a hatch as an anonymous block with its reference); with
# a $HANDSEED, that value in place of the one ezdxf writes.
# "make-3d": an R2000 drawing with a ring as a 3D polyline at height 7, the
# same ring rising from 0 to 9.75, and the curve as a 2D polyline.
# "make-data": an R2000 drawing with the curve three times: with extended
# data of an application "ARKIVO_TEST", with an extension dictionary, and
# with neither.
# "make-curves": an R2000 drawing with a SPLINE of its own in model space,
# dashed in green on "ENGRAVE", a block "OVAL" holding an ELLIPSE on "CUT",
# drawn mirrored and at twice its size, and a text.
# "make-paths": an R2000 drawing of paths drawn exactly by lines and arcs:
# an open LWPOLYLINE turning both ways, a closed one, a circle as two half
# circles, one in a group "G1", one with extended data, one with an
# extension dictionary, one of constant width 0.5, the boundary of an
# associative hatch, and a 2D POLYLINE on "P2"; "paths" prints each
# POLYLINE and LWPOLYLINE: type, handle, layer, "closed" or "open", its
# constant width, its vertices as x,y,bulge to 4 decimals, and what
# stays on it ("xdata", "dictionary"), then "group" and its handles.
# "describe" prints what ezdxf finds, one fact a line; "entities" one line
# per model space entity: its type, the height of its points (or their
# lowest..highest), and
# "xdata"/"dictionary" where it has them.
import math
import re
import sys

import ezdxf
from ezdxf import recover


def ring(n=48, r=10.0):
    return [(r * math.cos(2 * math.pi * i / n), r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def curve():
    return [(40 + 30 * math.cos(math.radians(a)), 30 * math.sin(math.radians(a))) for a in range(0, 91, 3)]


def new_drawing(version):
    """The fixtures are drawn in millimetres; ezdxf would declare metres."""
    return ezdxf.new(version, units=4)


def set_handseed(path, seed):
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    text, n = re.subn(r"(\$HANDSEED\r?\n *5\r?\n)[0-9A-Fa-f]+", lambda m: m.group(1) + seed, text)
    assert n == 1
    with open(path, "wb") as f:
        f.write(text.encode("latin-1"))


def make_3d(path):
    doc = new_drawing("R2000")
    msp = doc.modelspace()
    msp.add_polyline3d([(x, y, 7) for x, y in ring()], close=True)
    rising = ring()
    msp.add_polyline3d([(x, y, 0.25 * i) for i, (x, y) in enumerate(rising[:40])])
    msp.add_polyline2d(curve())
    doc.saveas(path)


def make_data(path):
    doc = new_drawing("R2000")
    doc.appids.new("ARKIVO_TEST")
    msp = doc.modelspace()
    msp.add_polyline2d(curve()).set_xdata("ARKIVO_TEST", [(1000, "kept"), (1040, 2.5)])
    msp.add_polyline2d(curve()).new_extension_dict()
    msp.add_polyline2d(curve())
    doc.saveas(path)


def heights(e):
    t = e.dxftype()
    if t in ("ARC", "CIRCLE"):
        return [e.dxf.center.z]
    if t == "LINE":
        return [e.dxf.start.z, e.dxf.end.z]
    if t == "POLYLINE":
        return sorted({v.dxf.location.z for v in e.vertices})
    return []


def entities(path):
    doc = ezdxf.readfile(path)
    for e in doc.modelspace():
        zs = heights(e)
        facts = [e.dxftype()] + (["%g" % min(zs) + ("" if min(zs) == max(zs) else "..%g" % max(zs))] if zs else [])
        if e.xdata:
            facts.append("xdata")
        if e.has_extension_dict:
            facts.append("dictionary")
        print(" ".join(facts))


def make(path, version):
    doc = new_drawing(version)
    doc.layers.add("CUT", color=1)
    doc.layers.add("ENGRAVE", color=5)
    msp = doc.modelspace()
    block = doc.blocks.new("RING")
    block.add_polyline2d(ring(), close=True, dxfattribs={"layer": "CUT"})
    msp.add_blockref("RING", (0, 0), dxfattribs={"layer": "CUT"})
    msp.add_blockref("RING", (50, 0), dxfattribs={"layer": "CUT", "xscale": 2, "yscale": 2})
    msp.add_polyline2d(curve(), dxfattribs={"layer": "ENGRAVE", "color": 3, "linetype": "DASHED"})
    msp.add_text("CUT HERE", dxfattribs={"layer": "CUT", "insert": (0, -20)})
    msp.add_text("LOGO", dxfattribs={"layer": "ENGRAVE", "insert": (0, -30)})
    square = [(100, 0), (110, 0), (110, 10), (100, 10)]
    if version == "R12":
        hatch = doc.blocks.new("*X1")
        for a, b in zip(square, square[1:] + square[:1]):
            hatch.add_line(a, b)
        msp.add_blockref("*X1", (0, 0))
    else:
        msp.add_hatch(color=2).paths.add_polyline_path(square, is_closed=True)
    doc.saveas(path)


def make_curves(path):
    doc = new_drawing("R2000")
    doc.layers.add("CUT", color=1)
    doc.layers.add("ENGRAVE", color=5)
    msp = doc.modelspace()
    msp.add_open_spline([(0, 0), (10, 8), (25, -4), (40, 6), (50, 0)],
                   dxfattribs={"layer": "ENGRAVE", "color": 3, "linetype": "DASHED"})
    block = doc.blocks.new("OVAL")
    block.add_ellipse((5, 5), major_axis=(20, 8), ratio=0.4, start_param=0.3, end_param=5.5,
                      dxfattribs={"layer": "CUT"})
    msp.add_blockref("OVAL", (100, 0), dxfattribs={"xscale": -1})
    msp.add_blockref("OVAL", (0, 100), dxfattribs={"xscale": 2, "yscale": 2})
    msp.add_text("OVALS", dxfattribs={"layer": "CUT", "insert": (0, -20)})
    doc.saveas(path)


def make_paths(path):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_lwpolyline([(0, 0, 0), (10, 0, 1), (10, 10, -1), (10, 20, 0), (0, 20, 0)], format="xyb")
    msp.add_lwpolyline([(30, 0, 0.4), (50, 0, 0), (50, 20, -0.3), (30, 20, 0)], format="xyb", close=True)
    msp.add_lwpolyline([(70, 0, -1), (80, 0, -1)], format="xyb", close=True)
    doc.groups.new("G1").extend([msp.add_lwpolyline([(0, 40), (10, 40), (10, 50)], dxfattribs={"layer": "GRP"})])
    msp.add_lwpolyline([(20, 40, 0.5), (30, 40, 0), (30, 50, 0)], format="xyb").set_xdata(
        "ACAD", [(1000, "kept")])
    msp.add_lwpolyline([(40, 40, 0.5), (50, 40, 0), (50, 50, 0)], format="xyb").new_extension_dict()
    msp.add_lwpolyline([(0, 80, 0.5), (10, 80, 0), (10, 90, 0)], format="xyb", dxfattribs={"const_width": 0.5})
    boundary = msp.add_lwpolyline([(60, 40), (70, 40), (70, 50), (60, 50)], close=True)
    hatch = msp.add_hatch(color=2)
    hatch.set_solid_fill()
    hatch.paths.add_polyline_path([(60, 40), (70, 40), (70, 50), (60, 50)], is_closed=True)
    hatch.associate(hatch.paths[0], [boundary])
    p2 = msp.add_polyline2d([(0, 60), (10, 60), (10, 70)], dxfattribs={"layer": "P2"})
    p2[0].dxf.bulge = -0.5
    doc.saveas(path)


def paths(path):
    try:
        doc = ezdxf.readfile(path)
    except ezdxf.DXFStructureError:
        doc = recover.readfile(path)[0]
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "POLYLINE":
            points = [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices]
            width = e.vertices[0].dxf.start_width if len(e.vertices) else 0
        elif kind == "LWPOLYLINE":
            points = list(e.get_points("xyb"))
            width = e.dxf.const_width
        else:
            continue
        text = " ".join("%.4f,%.4f,%.4f" % tuple(c + 0.0 for c in p) for p in points).replace("-0.0000", "0.0000")
        marks = (["xdata"] if e.xdata else []) + (["dictionary"] if e.has_extension_dict else [])
        print(kind, e.dxf.handle, e.dxf.layer, "closed" if e.is_closed else "open", "%g" % width, text, *marks)
    for name, group in doc.groups:
        print("group", name, *[m.dxf.handle for m in group])


def describe(path):
    doc = ezdxf.readfile(path)
    print("layers", " ".join(sorted(l.dxf.name for l in doc.layers)))
    msp = doc.modelspace()
    kinds = {}
    for e in msp:
        kinds[e.dxftype()] = kinds.get(e.dxftype(), 0) + 1
    print("model", " ".join("%s=%d" % k for k in sorted(kinds.items())))
    for t in msp.query("TEXT"):
        print("text", t.dxf.layer, t.dxf.text)
    for i in msp.query("INSERT"):
        print("insert", i.dxf.name, i.dxf.layer, i.dxf.xscale)
    for h in msp.query("HATCH"):
        print("hatch", h.dxf.color)
    for e in msp.query("ARC LINE CIRCLE"):
        print("new", e.dxftype(), e.dxf.layer, e.dxf.color, e.dxf.linetype)
    for name in ("RING", "*X1", "OVAL"):
        if name in doc.blocks:
            block = doc.blocks.get(name)
            print("block", name, " ".join(sorted("%s/%s" % (e.dxftype(), e.dxf.layer) for e in block)))


if __name__ == "__main__":
    command, path = sys.argv[1], sys.argv[2]
    if command == "make":
        make(path, sys.argv[3])
        if len(sys.argv) > 4:
            set_handseed(path, sys.argv[4])
    elif command == "make-3d":
        make_3d(path)
    elif command == "make-data":
        make_data(path)
    elif command == "make-curves":
        make_curves(path)
    elif command == "make-paths":
        make_paths(path)
    elif command == "paths":
        paths(path)
    elif command == "entities":
        entities(path)
    else:
        describe(path)
