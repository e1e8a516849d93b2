# Drawings for the tests of the kept output, made and described by ezdxf:
#   kept_fixture.py make <path> R12|R2000
#   kept_fixture.py make-curves <path>
#   kept_fixture.py describe <path>
# The drawing: layers "CUT" (red) and "ENGRAVE" (blue), a text on each, a
# block "RING" whose outline is a polyline of 48 short segments, drawn by two
# references, a curved polyline of its own in model space, and a hatch (an
# R12 drawing holds a hatch as an anonymous block with its reference).
# The curves' drawing (R2000): a SPLINE of its own in model space, dashed in
# green on "ENGRAVE", and a block "OVAL" holding an ELLIPSE on "CUT", drawn
# mirrored and at twice its size, and a text.
# "describe" prints what ezdxf finds, one fact a line.
import math
import sys

import ezdxf


def ring(n=48, r=10.0):
    return [(r * math.cos(2 * math.pi * i / n), r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def curve():
    return [(40 + 30 * math.cos(math.radians(a)), 30 * math.sin(math.radians(a))) for a in range(0, 91, 3)]


def make(path, version):
    doc = ezdxf.new(version)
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
    doc = ezdxf.new("R2000")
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
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "make-curves":
        make_curves(sys.argv[2])
    else:
        describe(sys.argv[2])
